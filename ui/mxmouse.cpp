#include "ui/mxmouse.h"

MouseStatus *DetectMouse(MouseStatus *status) { return status; }
void ShowMouse() {}
void HideMouse() {}
MouseStatus *GetMouseStatus(MouseStatus *status) { return status; }
void SetMousePosition(int, int) {}
void ResetMouse() {}
void SetMouseRange(int, int, int, int) {}
void DefineGraphCursor(const uint16_t *, int, int) {}
uint16_t *ConvertMouseShape(uint16_t *result, const char *const *) { return result; }
void DefineTextCursor(int, int, int, int, int) {}
void LightpenEmulation(int) {}
void SetMickeyPixelRatio(int, int) {}
