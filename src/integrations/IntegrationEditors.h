#pragma once
// Registers the screens of the lighting, audio and online integrations with
// the editor registry. Called once by the program's main block before anything
// starts (see shell/EditorPage.h).
void RegisterIntegrationEditors();
