// The welcome tutorial's controller, made once by the tutorial window's boot with the page's
// command call, its window object and the settings accessors.

export function createOnboarding({
  invoke,
  currentWindow,
  getSettings,
  setSettings,
  refreshLoginItem,
} = {}) {
  void invoke;
  void currentWindow;
  void getSettings;
  void setSettings;
  void refreshLoginItem;
  return {
    /** Builds the tutorial into #tutorialSurface and starts it. */
    async mount() {},
    /** Shows step `index` (0-based). */
    jumpTo() {},
    /** Reacts to "surface-opened" and "surface-restoring" naming this surface. */
    handleSurfaceEvent() {},
  };
}
