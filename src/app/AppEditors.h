#pragma once
// Registers the screens of the touch-panel and mobile app designer with the
// editor registry. Called once by the program's main block before anything
// starts (see shell/EditorPage.h).
void RegisterAppEditors();
