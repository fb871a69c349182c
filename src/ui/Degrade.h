#pragma once

#include "ui/SuperficieDegrade.h"

// Paints the window's vertical gradient, white at the top down to RGB(169, 209, 222) at the
// bottom, in bands 15 units high, top band first. Each band starts one unit above its place and
// ends at the next band's bottom edge, so the next band paints over the overlap. A surface
// with no height gets nothing: the colour steps divide by it.
void pDegrade(SuperficieDegrade& superficie);
