// The settings window's radio groups drawn as buttons (the keycap pickers, the skin gallery): one
// Tab stop per group, on the chosen radio, and the arrow keys moving through the group and
// choosing, as a group of system radio buttons does.

/** How far each arrow key moves: back for left and up, on for right and down. */
const ARROW_STEPS = Object.freeze({ ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 });

const radiosOf = (group) => [...group.querySelectorAll('[role="radio"]')];
const enabledRadios = (group) => radiosOf(group).filter((radio) => !radio.disabled);

/** The radio that stands for the group in the tab order: the chosen one, else the first enabled. */
function radioStop(group) {
  const enabled = enabledRadios(group);
  return enabled.find((radio) => radio.getAttribute("aria-checked") === "true") ?? enabled[0];
}

function giveStop(group, stop) {
  for (const radio of radiosOf(group)) radio.tabIndex = radio === stop ? 0 : -1;
}

/**
 * Puts the group's one Tab stop on its chosen radio; call after the radios or the choice changed.
 * A radio that holds the focus keeps the stop, so that Tab goes on from where the user is.
 */
export function syncRadioStops(group) {
  if (!group) return;
  const focused = radiosOf(group).find(
    (radio) => radio === document.activeElement && !radio.disabled,
  );
  giveStop(group, focused ?? radioStop(group));
}

/** The radio an arrow key moves to from `radio`, wrapping at the ends; null for other keys. */
export function radioAfterKey(radios, radio, key) {
  const step = ARROW_STEPS[key];
  const at = radios.indexOf(radio);
  if (!step || at < 0) return null;
  return radios[(at + step + radios.length) % radios.length];
}

/**
 * Wires the arrow keys of a group: they move the focus to the next enabled radio and choose it,
 * by a click, unless `focusOnly` holds for it (the recorder keycap, which a click sets recording).
 * Binding a group again changes nothing.
 */
export function bindRadioGroup(group, { focusOnly = () => false } = {}) {
  if (!group || group.dataset.arrowKeys !== undefined) return; // bound once
  group.dataset.arrowKeys = "";
  group.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const from = event.target.closest?.('[role="radio"]');
    const next = from && radioAfterKey(enabledRadios(group), from, event.key);
    if (!next) return;
    event.preventDefault();
    giveStop(group, next);
    next.focus();
    if (!focusOnly(next)) next.click();
  });
  syncRadioStops(group);
}
