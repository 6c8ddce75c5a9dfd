// Shared steps of the tutorial's browser tests.

/** Waits until the text column shows step `number` ("01" to "04"). */
export const onStep = (page, number) =>
  page.waitForFunction(
    (n) =>
      document.querySelector("#tutorialEyebrow b")?.textContent === n &&
      document.getElementById("tutorialSurface").dataset.layout === "steps",
    number,
    { timeout: 5000 },
  );
