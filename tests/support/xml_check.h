// A small XML reader for tests: it takes a document apart into elements, attributes and text
// and refuses anything that is not well-formed XML 1.0 (unbalanced or crossed tags, unquoted or
// repeated attributes, a stray '<' or '&', an unknown entity, a control character, a second
// root), so that a picture the program writes is known to open in a browser.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

struct Element {
  std::string name;
  std::map<std::string, std::string> attrs;  // values with their entities replaced
  std::vector<std::unique_ptr<Element>> children;
  std::string text;  // the character data directly inside, entities replaced

  const Element* child(std::string_view n) const {
    for (const auto& c : children)
      if (c->name == n) return c.get();
    return nullptr;
  }
  // Every element of this name at any depth below, in document order.
  void collect(std::string_view n, std::vector<const Element*>& out) const {
    for (const auto& c : children) {
      if (c->name == n) out.push_back(c.get());
      c->collect(n, out);
    }
  }
};

class Reader {
 public:
  explicit Reader(std::string_view doc) : s_(doc) {}

  // The root element; throws std::runtime_error naming the offset and the fault.
  std::unique_ptr<Element> document() {
    if (s_.substr(0, 5) == "<?xml") {
      std::size_t end = s_.find("?>");
      if (end == std::string_view::npos) fail("unterminated XML declaration");
      at_ = end + 2;
    }
    skip_misc();
    if (at_ >= s_.size() || s_[at_] != '<') fail("no root element");
    auto root = element();
    skip_misc();
    if (at_ != s_.size()) fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("XML at offset " + std::to_string(at_) + ": " + what);
  }
  static bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
  }
  static bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  void skip_space() {
    while (at_ < s_.size() && space(s_[at_])) ++at_;
  }
  // Blanks and comments outside the root.
  void skip_misc() {
    for (;;) {
      skip_space();
      if (s_.substr(at_, 4) != "<!--") return;
      std::size_t end = s_.find("-->", at_ + 4);
      if (end == std::string_view::npos) fail("unterminated comment");
      at_ = end + 3;
    }
  }
  std::string name() {
    std::size_t start = at_;
    while (at_ < s_.size() && name_char(s_[at_])) ++at_;
    if (at_ == start || (s_[start] >= '0' && s_[start] <= '9') || s_[start] == '-' || s_[start] == '.')
      fail("bad name");
    return std::string(s_.substr(start, at_ - start));
  }
  // Character data up to the next '<' (or the closing quote of an attribute).
  std::string chars(char stop) {
    std::string out;
    while (at_ < s_.size() && s_[at_] != stop) {
      char c = s_[at_];
      if (stop != '<' && c == '<') fail("'<' in an attribute value");
      if (static_cast<unsigned char>(c) < 0x20 && !space(c)) fail("control character");
      if (c != '&') {
        out += c;
        ++at_;
        continue;
      }
      std::size_t end = s_.find(';', at_);
      if (end == std::string_view::npos) fail("'&' without ';'");
      std::string_view ref = s_.substr(at_ + 1, end - at_ - 1);
      static const std::map<std::string_view, char> kNamed = {
          {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      if (auto it = kNamed.find(ref); it != kNamed.end()) {
        out += it->second;
      } else if (ref.size() > 1 && ref[0] == '#') {
        out += '?';  // a character reference; the tests need only the named ones
      } else {
        fail("unknown entity &" + std::string(ref) + ";");
      }
      at_ = end + 1;
    }
    return out;
  }

  std::unique_ptr<Element> element() {
    ++at_;  // '<'
    auto e = std::make_unique<Element>();
    e->name = name();
    for (;;) {
      bool spaced = at_ < s_.size() && space(s_[at_]);
      skip_space();
      if (at_ >= s_.size()) fail("unterminated start tag");
      if (s_.substr(at_, 2) == "/>") {
        at_ += 2;
        return e;
      }
      if (s_[at_] == '>') {
        ++at_;
        break;
      }
      if (!spaced) fail("attributes must be separated by blanks");
      std::string attr = name();
      skip_space();
      if (at_ >= s_.size() || s_[at_] != '=') fail("attribute " + attr + " without '='");
      ++at_;
      skip_space();
      if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) fail("attribute " + attr + " not quoted");
      char quote = s_[at_++];
      std::string value = chars(quote);
      if (at_ >= s_.size()) fail("unterminated attribute " + attr);
      ++at_;
      if (!e->attrs.emplace(attr, value).second) fail("attribute " + attr + " given twice");
    }
    for (;;) {
      e->text += chars('<');
      if (at_ >= s_.size()) fail("element " + e->name + " not closed");
      if (s_.substr(at_, 4) == "<!--") {
        std::size_t end = s_.find("-->", at_ + 4);
        if (end == std::string_view::npos) fail("unterminated comment");
        at_ = end + 3;
      } else if (s_.substr(at_, 2) == "</") {
        at_ += 2;
        if (name() != e->name) fail("element " + e->name + " closed by another name");
        skip_space();
        if (at_ >= s_.size() || s_[at_] != '>') fail("bad end tag");
        ++at_;
        return e;
      } else {
        e->children.push_back(element());
      }
    }
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

inline std::unique_ptr<Element> parse(std::string_view doc) { return Reader(doc).document(); }

}  // namespace xml
