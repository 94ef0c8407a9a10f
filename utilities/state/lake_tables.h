// The lake tables: one entry per lake, numbered 1 to n in rules-table order.
#pragma once

#include <cstdint>

#include "records/text.h"
#include "state/table.h"

struct LakeTables {
  Table<float> XSTA;  // x of the lake (a longitude with LATLONG)
  Table<float> YSTA;  // y of the lake (a latitude)
  Table<rec::Text<7>> IDSTA;  // station identifier
  Table<float> COEFF1, COEFF2, COEFF3, COEFF4, COEFF5;  // rule coefficients 1 to 5
  Table<float> COEFF6;  // initial elevation
  Table<float> COEFF7;  // datum
  Table<float> COEFF8;  // depth
  Table<std::int32_t> NEW_LAKE;  // selected lake numbers, in selection order
  Table<rec::Text<12>> COLUMNUNITS;
  Table<rec::Text<12>> COLUMNTYPE;
  std::int32_t STA_NO = 0;  // station number of the row read last; read, never used
  std::int32_t lake_count = 0;  // number of selected lakes
};
