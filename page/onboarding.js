// The welcome tutorial's public module: its controller, built from the parts in ./tutorial/.

export { createOnboarding } from "./tutorial/controller.js";
