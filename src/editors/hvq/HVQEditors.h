#pragma once
// The air-conditioning interface family: its editor and its module memory
// writers. Called from RegisterModuleEditors().
void RegisterHVQEditors();
