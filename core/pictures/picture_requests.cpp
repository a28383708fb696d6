#include "core/pictures/picture_requests.h"

#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "eval/fixed.h"
#include "platform/backend.h"

namespace {

std::vector<uint8_t> pending;
bool requested = false;
bool drawingRequested = false; // the next drawing is of a request taken
int scopes = 0;
void (*drawingListener)(bool requested) = nullptr;

void CheckRequest() {
  if (requested && scopes > 0)
    throw PictureRequest{};
}

} // namespace

void RequestPicture(const std::vector<uint8_t> &image) {
  pending = image;
  requested = true;
  pc::set_outside_check(CheckRequest);
}

RequestScope::RequestScope() {
  ++scopes;
}

RequestScope::~RequestScope() {
  --scopes;
}

bool TakePictureRequest() {
  if (!requested)
    return false;
  requested = false;
  drawingRequested = true;
  ReadSections(pending, kSectionAll);
  Par.Changed = 1;
  if (Sets.UseInteger != 0)
    Sets.UseInteger = static_cast<int16_t>(WhatCpu());
  return true;
}

void SetDrawingListener(void (*listener)(bool requested)) {
  drawingListener = listener;
}

void TellDrawing() {
  const bool wasRequested = drawingRequested;
  drawingRequested = false;
  if (drawingListener)
    drawingListener(wasRequested);
}

std::vector<uint8_t> LinkImage() {
  // As a load gives it back: the corrections a load makes (records no
  // diagram uses get at least one step) are made here too, so that the
  // picture drawn from a link has the link's own parameters.
  const ParamBlock kept = Par;
  Par.Changed = 0;
  RepairParamBlock(Par);
  std::vector<uint8_t> image = PrmImage();
  Par = kept;
  return image;
}
