// The command parser: reads the tokens of the current scanner input (tosk.h) and
// runs one action per command as soon as the command is complete, so that the
// commands before a mistake keep their effect. Messages go to the run's text out.
#pragma once

// Parses to the end of the input or the first token that fits no command. 0 when the
// whole text was accepted, 1 after a syntax error, 2 when the text nests deeper than
// the parser takes ("memory exhausted").
int toskparse();
// Appends message to out (no line break).
void toskerror(const char* message);

// The largest number of pending points, numbers and operators of one command.
constexpr int kToskStackLimit = 10000;
