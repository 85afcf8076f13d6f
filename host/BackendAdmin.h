// The admin command of the local backend: `tervolk --backend-admin [--backend FILE] COMMAND ...`.
//   add-code CODE KIND COUNT   a gift code paying COUNT of reward kind KIND (100-108, 201)
//   set-version VERSION        the current app version (older apps fail the version check)
//   add-players N [SEED]       N offline players with uploaded records, for lists with rows
//   hide-player OBJID KBN      a player's list display state (0 shown, 1 only to itself, 2 hidden)
//   count                      prints how many players the backend holds
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// Runs one admin command on the database file; the exit code (0 done, 2 bad command, 1 failed).
int runBackendAdmin(const std::string& file, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

}  // namespace host
