#pragma once
// Registers the wind sensor editor and the legacy wind sensor form.
void RegisterWindEditors();
