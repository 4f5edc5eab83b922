// The help texts of the command language: the general help that "help" prints, and
// the text of each command that "help <command>" prints, each as the lines the
// console log shows (every line ends in a carriage return and a line feed).
#pragma once

#include <vector>

const std::vector<const char*>& toskGeneralHelp();
// The texts of one keyword token (tosk.h); empty when the keyword has none.
const std::vector<const char*>& toskHelpTexts(int keyword);
