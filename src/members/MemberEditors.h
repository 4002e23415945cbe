#pragma once
// Registers the screens of member management (member list, add, change, delete
// and search) with the editor registry. Called once by the program's main
// block before anything starts (see shell/EditorPage.h).
void RegisterMemberEditors();
