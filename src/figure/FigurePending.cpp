// Interim base bodies of the figure operations whose full behaviour is built in
// their own Figure*.cpp files (selection, transforms, hit tests, measures, edits,
// snaps, constraints). Each definition leaves this file when its real one lands.
#include "figure/Figure.h"

