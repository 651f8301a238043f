// Which editor shows the active document: the block cards (both flags off), the expert text
// editor or the Quendel editor. The editors' own `setExpertMode` and `setQuendelMode` switch them.

export let expertMode = false;
export let quendelMode = false;

/** Both flags by name, with getters and setters: the editors that switch them assign through it. */
export const editorModesState = {
  get expertMode() { return expertMode; }, set expertMode(value) { expertMode = value; },
  get quendelMode() { return quendelMode; }, set quendelMode(value) { quendelMode = value; },
};
