// Reducing the lake tables and a year's values to the selected lakes, in selection order.
#pragma once

#include <cstdint>
#include <vector>

struct Run;

// Entry i (1..lake_count) of IDSTA, XSTA, YSTA and COEFF1..COEFF8 takes the entry of lake
// NEW_LAKE(i). Run once, in the first year.
void select_lake_tables(Run& run);

// For slots 1..day_count of year index k, lake i takes the values of lake NEW_LAKE(i).
// scratch is reused from year to year.
void select_year_values(Run& run, std::int32_t k, std::int32_t day_count, std::vector<float>& scratch);
