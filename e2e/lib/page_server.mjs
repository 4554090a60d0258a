// A web server of another origin on loopback, serving one page. What pages post to it is kept
// in `posts` (the body texts, oldest first).
import http from "node:http";

export function servePage(html) {
  const posts = [];
  return new Promise((resolve) => {
    const server = http.createServer((request, response) => {
      if (request.method === "POST") {
        let body = "";
        request.setEncoding("utf8");
        request.on("data", (part) => (body += part));
        request.on("end", () => {
          posts.push(body);
          response.writeHead(204);
          response.end();
        });
        return;
      }
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(html);
    });
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        posts,
        close: () =>
          new Promise((done) => {
            server.closeAllConnections();
            server.close(done);
          }),
      });
    });
  });
}
