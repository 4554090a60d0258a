"""The feedback service of the fake: tickets sent, listed with the service's replies, marked read.

Routes (under /api/v1/inquiry/feedback; each needs "Authorization: Bearer <token>", else 401
{"code": "A0301", "message": "请先登录"}; scripted replies for the same method and path win):
  POST /submit     body {app_key, category, rating, title, content, contact, diagnostics, ...}:
                   {"code": "00000", "message": "感谢反馈，工单 FB-0001 已提交", "data": {id,
                   ticket_no}}; content under 4 characters after trimming 400 {"code": "A0400"}.
  GET  /mine       {"code": "00000", "data": {"items": [newest first: {id, ticket_no, created_at,
                   status, title, content, admin_reply, replied_at}], "unread_count": n}}.
  POST /mark-read  body {"id": n or null, "all": bool}: marks that ticket, or all, read;
                   {"code": "00000"}.

The service's side, for a test to play (no token needed; plain http is fine):
  POST /__fake/feedback/reply  body {"ticket_no", "reply", "status" ("RESOLVED")}: the ticket
                   gets the reply, replied_at and the status, unread; {"ok": true}, or 404.

Tickets are one list for every signed-in user (tokens rotate; the tests have one account).
State lives as long as the fake ("clear" keeps it).
"""

import json
import time

BASE = "/api/v1/inquiry/feedback"
SHORTEST_CONTENT = 4
PUBLIC_FIELDS = ("id", "ticket_no", "created_at", "status", "title", "content", "admin_reply",
                 "replied_at")


class FeedbackService:
    def __init__(self, fake):
        self.lock = fake.lock
        self.tickets = []  # oldest first; each with the public fields and "unread"

    def submit(self, request):
        body = _json_body(request)
        content = str(body.get("content", "")).strip()
        if len(content) < SHORTEST_CONTENT:
            return {"status": 400, "json": {"code": "A0400", "message": "反馈内容过短"}}
        with self.lock:
            number = len(self.tickets) + 1
            ticket = {"id": number, "ticket_no": f"FB-{number:04d}", "created_at": _now(),
                      "status": "PENDING", "title": str(body.get("title", "")),
                      "content": content, "admin_reply": "", "replied_at": "", "unread": False}
            self.tickets.append(ticket)
        return {"json": {"code": "00000", "message": f"感谢反馈，工单 {ticket['ticket_no']} 已提交",
                         "data": {"id": ticket["id"], "ticket_no": ticket["ticket_no"]}}}

    def mine(self, request):
        with self.lock:
            items = [{k: t[k] for k in PUBLIC_FIELDS} for t in reversed(self.tickets)]
            unread = sum(1 for t in self.tickets if t["unread"])
        return {"json": {"code": "00000", "data": {"items": items, "unread_count": unread}}}

    def mark_read(self, request):
        body = _json_body(request)
        with self.lock:
            for ticket in self.tickets:
                if body.get("all") is True or ticket["id"] == body.get("id"):
                    ticket["unread"] = False
        return {"json": {"code": "00000", "message": "ok"}}

    def reply(self, request):
        body = _json_body(request)
        with self.lock:
            for ticket in self.tickets:
                if ticket["ticket_no"] == body.get("ticket_no"):
                    ticket.update(admin_reply=str(body.get("reply", "")), replied_at=_now(),
                                  status=str(body.get("status", "RESOLVED")), unread=True)
                    return {"json": {"ok": True}}
        return {"status": 404, "json": {"error": "no such ticket"}}


def _signed_in(handler):
    def guarded(request):
        for name, value in request["headers"]:
            if name.lower() == "authorization" and value.startswith("Bearer ") and value[7:]:
                return handler(request)
        return {"status": 401, "json": {"code": "A0301", "message": "请先登录"}}
    return guarded


def _now():
    return time.strftime("%Y-%m-%d %H:%M:%S")


def _json_body(request):
    try:
        body = json.loads(request.get("body") or "")
    except ValueError:
        return {}
    return body if isinstance(body, dict) else {}


def register(fake):
    service = FeedbackService(fake)
    fake.route("POST", BASE + "/submit", _signed_in(service.submit))
    fake.route("GET", BASE + "/mine", _signed_in(service.mine))
    fake.route("POST", BASE + "/mark-read", _signed_in(service.mark_read))
    fake.route("POST", "/__fake/feedback/reply", service.reply)
