/*
 * Keeps the engine's window links in one file-local copy, replaced whole by each SetWindowLinks.
 */
#include "app/OWindowLinks.h"

namespace {

OWindowLinks g_links;

}  // namespace

void SetWindowLinks(const OWindowLinks& links) { g_links = links; }

const OWindowLinks& GetWindowLinks() { return g_links; }
