"""The account service of the fake: sign-in, registration, tokens and account deletion.

Routes (under /auth; scripted replies for the same method and path win over them):
  GET  /authorize       302 with a new sign-in cookie "oxta_auth_csrf" (400 without the PKCE
                        parameters, code_challenge_method S256 and the client id).
  POST /login           body {account (user name or e-mail), password, client_id, redirect_uri,
                        state, code_challenge, scope, csrf_token} with the header
                        "Cookie: oxta_auth_csrf=..." equal to csrf_token and issued by
                        /authorize: {"code": 0, "redirect_to": redirect_uri?state=..&code=..};
                        a wrong cookie 403, wrong credentials 401, each {"code": n, "message"}.
  POST /register        the same with {username, password, email}; a taken name 409.
  POST /token           authorization_code (the code once, its client id and redirect address,
                        and a code_verifier whose S256 is the challenge sent with the
                        credentials) or refresh_token (rotated: the old one is spent): 200
                        {access_token, refresh_token, expires_in 3600, token_type, user {sub,
                        name, email, role}}; otherwise 400 {"error", "error_description"}.
  POST /delete-account  "Authorization: Bearer <access token>" and {password, confirm "DELETE"}:
                        {"code": 0, "message": "账号已永久注销"}; else 401 or 403 with a message.

One account exists from the start: user name "lin", e-mail "lin@example.com", password
"correct horse 1". State lives as long as the fake ("clear" keeps it).
"""

import base64
import hashlib
import json
import secrets
from urllib.parse import parse_qs, urlsplit

CLIENT_ID = "lumiframe-desktop"
COOKIE = "oxta_auth_csrf"
LIFETIME_SECS = 3600


class AccountService:
    def __init__(self, fake):
        self.lock = fake.lock
        self.users = {}  # name -> {"sub", "name", "email", "password", "role"}
        self.cookies = set()
        self.codes = {}  # code -> {"user", "challenge", "redirect_uri"}
        self.access = {}  # token -> user name
        self.refresh = {}  # token -> user name
        self._add_user("lin", "lin@example.com", "correct horse 1")

    def _add_user(self, name, email, password):
        self.users[name] = {"sub": "u-" + secrets.token_hex(4), "name": name, "email": email,
                            "password": password, "role": "USER"}

    def _find_user(self, account):
        for user in self.users.values():
            if account in (user["name"], user["email"]):
                return user
        return None

    def authorize(self, request):
        query = parse_qs(urlsplit(request["target"]).query)
        first = lambda key: (query.get(key) or [""])[0]
        if (first("client_id") != CLIENT_ID or first("code_challenge_method") != "S256"
                or not first("code_challenge") or first("response_type") != "code"):
            return {"status": 400, "json": {"error": "invalid_request"}}
        cookie = secrets.token_urlsafe(16)
        with self.lock:
            self.cookies.add(cookie)
        return {"status": 302, "headers": [
            ["Location", "/auth/sign-in"],
            ["Set-Cookie", "oxta_lang=zh; Path=/"],
            ["Set-Cookie", f"{COOKIE}={cookie}; Path=/auth; HttpOnly; Secure; SameSite=Lax"]]}

    def _cookie_ok(self, request, body):
        sent = ""
        for name, value in request["headers"]:
            if name.lower() == "cookie":
                for piece in value.split(";"):
                    key, _, val = piece.strip().partition("=")
                    if key == COOKIE:
                        sent = val
        return sent and sent == body.get("csrf_token") and sent in self.cookies

    def _issue_code(self, user, body):
        code = secrets.token_urlsafe(12)
        self.codes[code] = {"user": user["name"], "challenge": body.get("code_challenge"),
                            "redirect_uri": body.get("redirect_uri")}
        redirect = f"{body.get('redirect_uri')}?state={body.get('state')}&code={code}"
        return {"json": {"code": 0, "redirect_to": redirect}}

    def credentials(self, request, registering):
        body = _json_body(request)
        with self.lock:
            if not self._cookie_ok(request, body):
                return {"status": 403, "json": {"code": 40301, "message": "会话已过期，请重试"}}
            if body.get("client_id") != CLIENT_ID or not body.get("code_challenge"):
                return {"status": 400, "json": {"code": 40001, "message": "请求参数无效"}}
            if registering:
                name = body.get("username", "")
                if name in self.users:
                    return {"status": 409, "json": {"code": 40901, "message": "用户名已被占用"}}
                self._add_user(name, body.get("email", ""), body.get("password", ""))
                user = self.users[name]
            else:
                user = self._find_user(body.get("account", ""))
                if user is None or user["password"] != body.get("password"):
                    return {"status": 401, "json": {"code": 40101, "message": "账号或密码错误"}}
            self.cookies.discard(body.get("csrf_token"))
            return self._issue_code(user, body)

    def _tokens(self, user_name):
        access, refresh = secrets.token_urlsafe(24), secrets.token_urlsafe(24)
        self.access[access] = user_name
        self.refresh[refresh] = user_name
        user = self.users[user_name]
        return {"json": {"access_token": access, "refresh_token": refresh,
                         "expires_in": LIFETIME_SECS, "token_type": "Bearer",
                         "user": {k: user[k] for k in ("sub", "name", "email", "role")}}}

    def token(self, request):
        body = _json_body(request)
        refused = lambda why: {"status": 400, "json": {"error": "invalid_grant",
                                                       "error_description": why}}
        with self.lock:
            if body.get("client_id") != CLIENT_ID:
                return refused("未知的客户端")
            if body.get("grant_type") == "refresh_token":
                user_name = self.refresh.pop(body.get("refresh_token"), None)
                if user_name not in self.users:
                    return refused("刷新令牌无效")
                return self._tokens(user_name)
            if body.get("grant_type") != "authorization_code":
                return refused("不支持的授权方式")
            grant = self.codes.pop(body.get("code"), None)
            if grant is None or grant["redirect_uri"] != body.get("redirect_uri"):
                return refused("授权码无效")
            if _s256(body.get("code_verifier", "")) != grant["challenge"]:
                return refused("PKCE 校验失败")
            return self._tokens(grant["user"])

    def delete_account(self, request):
        body = _json_body(request)
        bearer = ""
        for name, value in request["headers"]:
            if name.lower() == "authorization" and value.startswith("Bearer "):
                bearer = value[len("Bearer "):]
        with self.lock:
            user_name = self.access.get(bearer)
            if user_name not in self.users:
                return {"status": 401, "json": {"code": 40102, "message": "请先登录"}}
            user = self.users[user_name]
            if body.get("confirm") != "DELETE" or body.get("password") != user["password"]:
                return {"status": 403, "json": {"code": 40302, "message": "当前密码错误"}}
            del self.users[user_name]
            for tokens in (self.access, self.refresh):
                for token in [t for t, name in tokens.items() if name == user_name]:
                    del tokens[token]
            return {"json": {"code": 0, "message": "账号已永久注销"}}


def _json_body(request):
    try:
        body = json.loads(request.get("body") or "")
    except ValueError:
        return {}
    return body if isinstance(body, dict) else {}


def _s256(verifier):
    digest = hashlib.sha256(verifier.encode()).digest()
    return base64.urlsafe_b64encode(digest).rstrip(b"=").decode()


def register(fake):
    service = AccountService(fake)
    fake.route("GET", "/auth/authorize", service.authorize)
    fake.route("POST", "/auth/login", lambda r: service.credentials(r, registering=False))
    fake.route("POST", "/auth/register", lambda r: service.credentials(r, registering=True))
    fake.route("POST", "/auth/token", service.token)
    fake.route("POST", "/auth/delete-account", service.delete_account)
