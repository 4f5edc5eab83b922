// The empty base command.
#include "figure/Command.h"

void CCommand::Execute() {}
