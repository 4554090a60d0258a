// jsdom has no canvas: getContext answers null, as it does by default, without logging
// "not implemented" for every card that asks for a preview.
if (typeof HTMLCanvasElement !== "undefined") {
  HTMLCanvasElement.prototype.getContext = function getContext() {
    return null;
  };
}
