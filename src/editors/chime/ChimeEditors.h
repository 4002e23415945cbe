#pragma once
// Registers the door chime's editor (CJ8). Called by RegisterModuleEditors().
void RegisterChimeEditors();
