// The station files already in the folder, read for the days with a value they hold: a file
// that is kept still stands for its days, and one that --replace would replace must lose none.
#pragma once

#include "import/import_stations.h"

// Learns, once, the days with a value of the station's file that is there (file.held), read
// as a source in its layout is read (a Flow_ file's too), only the station's lines, its
// identifier's letter case aside. When they cannot be told (a layout the import does not read,
// a line that cannot be read, a file that cannot be opened), file.unreadable says why and
// file.held is empty. An empty file holds no day.
void learn_file_there(StationFile& file, const Station& station);
