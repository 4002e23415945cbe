#pragma once
// Registers the input-module editors with the editor registry.
void RegisterInputEditors();
