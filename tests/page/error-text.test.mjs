// The one error text of the page: what a refused command or a thrown value shows the user.
import { test } from "node:test";
import assert from "node:assert/strict";

import { errorText } from "../../page/model.js";

test("a refusal shows its own text, and never 'undefined', 'null' or '[object Object]'", () => {
  const cases = [
    ["快捷键已被占用", "快捷键已被占用"],
    ["", ""],
    [new Error("无法保存设置"), "无法保存设置"],
    [new TypeError("x is not a function"), "x is not a function"],
    [{ message: "核心没有回答" }, "核心没有回答"],
    [undefined, "未知错误"],
    [null, "未知错误"],
    [42, "42"],
  ];
  for (const [error, text] of cases) assert.equal(errorText(error), text, String(error));
});
