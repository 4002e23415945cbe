#pragma once
// Registers the screens of action and logic editing (picker, selection list,
// data words, logic editors) with the editor registry. Called once by the
// program's main block before anything starts (see shell/EditorPage.h).
void RegisterActionEditors();
