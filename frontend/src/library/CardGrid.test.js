import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import CardGrid, { PAGE_SIZE } from "./CardGrid.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

// An observer the test fires by hand.
class FakeObserver {
  static current = null;
  constructor(callback) {
    this.callback = callback;
    FakeObserver.current = this;
  }
  observe() {}
  disconnect() {
    if (FakeObserver.current === this) FakeObserver.current = null;
  }
  fire(isIntersecting) {
    this.callback([{ isIntersecting }]);
  }
}

let root;
let container;

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  delete globalThis.IntersectionObserver;
});

function mount(count) {
  const items = Array.from({ length: count }, (_, index) => ({ id: `i${index}` }));
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  const renderCard = (item) => createElement("article", { key: item.id });
  act(() => root.render(createElement(CardGrid, { items, className: "grid", renderCard })));
}

const shown = () => container.querySelectorAll("article").length;

describe("CardGrid", () => {
  it("renders a page at a time as the end of the grid nears the viewport", () => {
    globalThis.IntersectionObserver = FakeObserver;
    mount(PAGE_SIZE * 2 + 5);
    expect(shown()).toBe(PAGE_SIZE);
    act(() => FakeObserver.current.fire(false));
    expect(shown()).toBe(PAGE_SIZE);
    act(() => FakeObserver.current.fire(true));
    expect(shown()).toBe(PAGE_SIZE * 2);
    act(() => FakeObserver.current.fire(true));
    expect(shown()).toBe(PAGE_SIZE * 2 + 5);
    expect(FakeObserver.current).toBeNull();
    expect(container.querySelector(".library-grid__more")).toBeNull();
  });

  it("renders everything where nothing can observe the viewport", () => {
    mount(PAGE_SIZE + 1);
    expect(shown()).toBe(PAGE_SIZE + 1);
  });
});
