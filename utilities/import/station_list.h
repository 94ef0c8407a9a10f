// The stations a search found, as `tarnex stations` prints them: a table for a terminal, or
// CSV for scripts and spreadsheets. Every line ends with the host's line end.
#pragma once

#include <string>
#include <vector>

#include "import/catalogue.h"

// Columns: identifier, name, province, latitude, longitude (4 decimals), gross drainage area,
// the years of daily flows and of daily levels as the catalogue lists them, regulated, status;
// with near, the distance from the point last. Aligned on the widest value of each column
// (a name counted in characters, not bytes); "-" where the archive has nothing.
std::string station_table(const std::vector<Found>& found, bool near);

// The CSV header line, then one row per station with the same values (each year span as its
// first and last year, nothing where the archive has nothing).
std::string station_csv_header(bool near);
std::string station_csv(const std::vector<Found>& found, bool near);

// A CSV cell: the text as it is, or in double quotes (a quote doubled) when it holds a comma, a
// quote, an apostrophe, a slash, a line end or blanks at either end.
std::string csv_cell(std::string_view text);
