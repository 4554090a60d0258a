// The pages of the program under test through WebKit's remote inspector, which the program's
// process serves on loopback when started with WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:PORT.
// Needs a global WebSocket (Node 22, or Node 20 with --experimental-websocket).
import net from "node:net";

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

const unescapeHtml = (text) =>
  text
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, "&");

// The inspectable pages: [{ name, url, socket }] read from the server's target list page,
// `socket` being the path of the page's WebSocket.
export async function inspectorTargets(address) {
  const html = await (await fetch(`http://${address}/`)).text();
  const rows = html.split("<tr>").slice(1);
  return rows.flatMap((row) => {
    const name = row.match(/class="targetname">(.*?)<\/div>/);
    const url = row.match(/class="targeturl">(.*?)<\/div>/);
    const socket = row.match(/'\/socket\/(\d+)\/(\d+)\/WebPage'/);
    if (!url || !socket) return [];
    return [
      {
        name: unescapeHtml(name?.[1] ?? ""),
        url: unescapeHtml(url[1]),
        socket: `/socket/${socket[1]}/${socket[2]}/WebPage`,
      },
    ];
  });
}

// A connection to one page. `evaluate(expression)` runs the expression in the page's main
// world and resolves with its value, or the value of the promise it gives (JSON-copied); an
// error thrown or a promise rejected rejects.
export async function inspectPage(address, socketPath, { timeoutMs = 20000 } = {}) {
  if (typeof WebSocket !== "function") throw new Error("no global WebSocket: run node with --experimental-websocket");
  const socket = new WebSocket(`ws://${address}${socketPath}`);
  const replies = new Map();
  let nextId = 1;
  let pageTarget = null;
  let closed = false;
  socket.addEventListener("close", () => (closed = true));
  let announced;
  const targetKnown = new Promise((resolve) => (announced = resolve));

  socket.addEventListener("message", ({ data }) => {
    const message = JSON.parse(data);
    if (message.method === "Target.targetCreated" && message.params.targetInfo.type === "page") {
      pageTarget = message.params.targetInfo.targetId;
      announced();
    } else if (message.method === "Target.didCommitProvisionalTarget") {
      pageTarget = message.params.newTargetId;
    } else if (message.method === "Target.dispatchMessageFromTarget") {
      const inner = JSON.parse(message.params.message);
      replies.get(inner.id)?.(inner);
      replies.delete(inner.id);
    }
  });
  await new Promise((resolve, reject) => {
    socket.addEventListener("open", resolve, { once: true });
    socket.addEventListener("error", () => reject(new Error(`cannot open ws://${address}${socketPath}`)), {
      once: true,
    });
  });
  const timer = setTimeout(() => announced(), timeoutMs);
  await targetKnown;
  clearTimeout(timer);
  if (!pageTarget) throw new Error(`no page target on ${socketPath}`);

  function send(method, params) {
    const id = nextId++;
    const reply = new Promise((resolve, reject) => {
      const timeout = setTimeout(() => {
        replies.delete(id);
        reject(new Error(`${method} had no answer in ${timeoutMs} ms`));
      }, timeoutMs);
      replies.set(id, (inner) => {
        clearTimeout(timeout);
        resolve(inner);
      });
    });
    const message = JSON.stringify({ id, method, params });
    socket.send(
      JSON.stringify({ id, method: "Target.sendMessageToTarget", params: { targetId: pageTarget, message } }),
    );
    return reply;
  }

  const answerOf = (method, reply) => {
    if (reply.error) throw new Error(`${method}: ${reply.error.message}`);
    if (reply.result.wasThrown) throw new Error(`in the page: ${reply.result.result.description}`);
    return reply.result;
  };

  return {
    async evaluate(expression) {
      const started = await send("Runtime.evaluate", { expression: `Promise.resolve((${expression}))` });
      const promise = answerOf("Runtime.evaluate", started).result;
      const settled = await send("Runtime.awaitPromise", { promiseObjectId: promise.objectId, returnByValue: true });
      await send("Runtime.releaseObject", { objectId: promise.objectId });
      const { result, wasThrown } = answerOf("Runtime.awaitPromise", settled);
      if (wasThrown) throw new Error(`in the page: ${result.description ?? JSON.stringify(result.value)}`);
      return result.value;
    },
    get closed() {
      return closed;
    },
    close() {
      socket.close();
    },
  };
}
