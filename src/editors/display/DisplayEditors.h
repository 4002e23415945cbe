#pragma once
// The display editors: the thermostat display (TframeQPT) and the music
// display (TframeQPM).
void RegisterDisplayEditors();
