#pragma once

// How a signal ends a run that changes or reads the database at length.
namespace cli {

// A signal ends the run as closing the window does: what was written stays, nothing is
// compacted. A file-size limit makes writes fail with an error instead of killing us.
void tratarSinais();

// The status to end with once a signal stopped the run: 128+N (130 for Ctrl+C).
int statusDoSinal();

// Whether a signal came since tratarSinais(): the run's next turn then ends it.
bool interrompido();

}  // namespace cli
