#pragma once
// Registers the temperature sensors' editors (thermostat sensor, heating
// and cooling sensor) with the editor dispatcher.
void RegisterClimateEditors();
