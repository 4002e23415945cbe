#pragma once
// Registers the audio members' pages (QNV, QAX, QAD, QAJ24, the Nuvo
// player) with the main window's dispatcher.
void RegisterAudioEditors();
