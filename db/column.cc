// Db::Column is a plain value record; everything is inline in the header.
#include "db/column.h"
