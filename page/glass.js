// The page's glass registry: collects the regions where native glass must be drawn beneath the page,
// batches every change of one event-loop turn into a single `set_glass`, and sets the document's
// glass mode ("native", "solid" in the app without native glass, "css" in the browser preview),
// asked again whenever the core says native glass came or went.

const round2 = (v) => Math.round(Number(v) * 100) / 100;

function buildRegion(id, rect, options = {}) {
  const band = Array.isArray(options.band) ? options.band.map(round2) : null;
  return {
    id,
    x: round2(rect.x ?? rect.left ?? 0),
    y: round2(rect.y ?? rect.top ?? 0),
    width: round2(rect.width ?? 0),
    height: round2(rect.height ?? 0),
    radius: options.radius ?? 0,
    clear: options.clear ?? false,
    group: options.group ?? null,
    fuse: options.fuse ?? 0,
    tint: Array.isArray(options.tint) ? [...options.tint] : null,
    band,
    shaped: options.shaped ?? false,
  };
}

/**
 * A computed corner radius ("12px", "50%", "10px 20px", "50% 30%") as one radius in px for a box:
 * the horizontal part resolves against the width, the vertical against the height, and the smaller
 * wins (the round corner that fits inside the styled one). 0 for anything unreadable.
 */
export function cornerRadius(text, box) {
  const parts = String(text ?? "")
    .trim()
    .split(/\s+/);
  const resolve = (part, length) => {
    const value = parseFloat(part);
    if (!Number.isFinite(value) || value < 0) return 0;
    return part.endsWith("%") ? (value / 100) * length : value;
  };
  const [horizontal, vertical = horizontal] = parts;
  return Math.min(resolve(horizontal, box.width), resolve(vertical, box.height));
}

export function createGlass(invoke, { preview = false } = {}) {
  let native = false;
  let queued = false;
  const regions = new Map();
  const texts = new Map();

  function send() {
    queued = false;
    if (!native) return;
    try {
      Promise.resolve(invoke("set_glass", { regions: [...regions.values()] })).catch(() => {});
    } catch {
      // A failed send is repaired by the next change, which sends the full list again.
    }
  }

  function schedule() {
    if (queued) return;
    queued = true;
    queueMicrotask(send);
  }

  function removeWhere(test) {
    let removed = false;
    for (const id of [...regions.keys()]) {
      if (test(id)) {
        regions.delete(id);
        texts.delete(id);
        removed = true;
      }
    }
    if (removed) schedule();
  }

  const registry = {
    /**
     * Asks `glass_support` and sets the document's glass mode; returns native support. Asked again
     * with native support, the whole registry is sent once more: the core drops the glass it can no
     * longer draw, and what was recorded meanwhile has not been sent.
     */
    async init() {
      try {
        native = (await invoke("glass_support", {})) === true;
      } catch {
        native = false;
      }
      if (typeof document !== "undefined") {
        document.documentElement.dataset.glass = native ? "native" : preview ? "css" : "solid";
      }
      if (native && regions.size > 0) schedule();
      return native;
    },
    isNative: () => native,
    set(id, rect, options = {}) {
      const region = buildRegion(id, rect, options);
      const text = JSON.stringify(region);
      if (texts.get(id) === text) return;
      regions.set(id, region);
      texts.set(id, text);
      schedule();
    },
    remove: (id) => removeWhere((key) => key === id),
    removeAll: (prefix) => removeWhere((key) => key.startsWith(prefix)),
    retain(prefix, ids) {
      const keep = new Set(ids);
      removeWhere((key) => key.startsWith(prefix) && !keep.has(key));
    },
    clear() {
      regions.clear();
      texts.clear();
      schedule();
    },
    /** Keeps a region on an element's box while it changes size or the window resizes. */
    follow(id, element, options = {}) {
      const measure = () => {
        const box = element.getBoundingClientRect();
        if (box.width === 0 || box.height === 0) {
          registry.remove(id);
          return;
        }
        const radius =
          options.radius ?? cornerRadius(getComputedStyle(element).borderTopLeftRadius, box);
        registry.set(id, box, { ...options, radius });
      };
      measure();
      const observer = typeof ResizeObserver === "function" ? new ResizeObserver(measure) : null;
      observer?.observe(element);
      window.addEventListener("resize", measure);
      return () => {
        observer?.disconnect();
        window.removeEventListener("resize", measure);
        registry.remove(id);
      };
    },
    /** The registered regions in order (for the dial's glass and for tests). */
    regions: () => [...regions.values()],
  };
  return registry;
}
