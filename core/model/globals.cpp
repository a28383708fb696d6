/*
 * Defines the shared screen state; Screen is null until it is allocated.
 */
#include "core/model/globals.h"

#include "platform/pc.h"

uint8_t Crt = 3;
uint8_t *Screen = nullptr;
uint16_t PlaneSize = 0;

void TextModeCrt() {
  bios_set_mode(Crt);
}
