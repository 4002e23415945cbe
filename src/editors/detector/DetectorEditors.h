#pragma once
// Registers the voltage and motion detector editors with the dispatcher.
void RegisterDetectorEditors();
