// Skin lookups for drawing: a skin by id, the accent of an item, the skins of a gallery category.

import { SKINS } from "../model.js";

/** The skin of an id; the first skin for an unknown one. */
export const skinById = (id) => SKINS.find((skin) => skin.id === id) ?? SKINS[0];

/** The accent of item `index`: the skin's accents in turn (the first skin's when it has none). */
export function skinAccent(skin, index) {
  const accents =
    Array.isArray(skin?.accents) && skin.accents.length > 0 ? skin.accents : SKINS[0].accents;
  const n = accents.length;
  const i = Number.isInteger(index) ? index : 0;
  return accents[((i % n) + n) % n];
}

/** The skins of a gallery category; "all" is every skin. */
export const skinsInCategory = (category) =>
  category === "all" ? [...SKINS] : SKINS.filter((skin) => skin.category === category);
