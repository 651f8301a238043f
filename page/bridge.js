// Command bridge: electronAPI, one method per host command.
