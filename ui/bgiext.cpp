#include "ui/bgiext.h"

uint8_t GetGraphMode() { return 3; }
int32_t GetScreenSize() { return 0; }
void *GetScreen(unsigned, void *buffer) { return buffer; }
int PutScreen(unsigned, const void *) { return 0; }
void ClearScreen(uint8_t, unsigned) {}
