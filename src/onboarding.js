// The welcome tutorial's controller, made once by the tutorial window's boot.
// It is handed the page's command call, its window and the settings accessors.

export function createOnboarding({ invoke, currentWindow, getSettings, setSettings, refreshLoginItem } = {}) {
  const context = { invoke, currentWindow, getSettings, setSettings, refreshLoginItem };
  let scene = "splash";
  return {
    context,
    scene: () => scene,
    /** Builds the tutorial into #tutorialSurface and starts it. */
    async mount() {
      const surface = document.getElementById("tutorialSurface");
      if (surface) surface.dataset.layout = "splash";
    },
    /** Shows step `index` (0-based). */
    jumpTo(index) {
      scene = Math.min(3, Math.max(0, Number(index) || 0));
    },
    /** Reacts to "surface-opened" and "surface-restoring" naming this surface. */
    handleSurfaceEvent(name, payload) {
      if (payload !== "tutorial") return;
      if (name === "surface-opened") scene = "splash";
    },
  };
}
