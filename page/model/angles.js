// Angles (radians from the right, clockwise on screen).

/** The signed short way from `from` to `to`, in [−π, π). */
export function shortestAngleDelta(from, to) {
  const twoPi = 2 * Math.PI;
  return ((((to - from + Math.PI) % twoPi) + twoPi) % twoPi) - Math.PI;
}
