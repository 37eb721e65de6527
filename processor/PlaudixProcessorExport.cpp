#include "PlaudixProcessor.h"

// Interim body so that the module builds; the WAV export work replaces this file.
void PlaudixProcessor::run() {}
