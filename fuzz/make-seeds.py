#!/usr/bin/env python3
"""Writes the seed inputs of fuzz/corpus/<target>/seed-* from real samples: the recorded
AI streams and the signature fixtures under tests/, client configuration files as the
clients leave them, the engine's and the services' answers in their documented forms.

Each target reads its input through libFuzzer's FuzzedDataProvider: strings from the
front (a backslash ends one, a doubled one stands for itself), numbers and yes/no from
the back, the rest as it is. A seed is laid out the same way, so it reaches the parser
whole. Run it again after changing what a target reads; it leaves other corpus files
(regression cases, inputs the fuzzer found) alone.
"""
import base64
import hashlib
import json
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
corpus = root / "fuzz" / "corpus"


class Input:
    def __init__(self):
        self.front = b""
        self.back = b""  # in the order the target takes them

    def string(self, value, max_length):
        data = value.encode() if isinstance(value, str) else value
        assert len(data) <= max_length
        self.front += data.replace(b"\\", b"\\\\")
        if len(data) < max_length:
            self.front += b"\\x"
        return self

    def number(self, value, low, high):
        span = high - low
        value -= low
        size = 0
        while size < 8 and (span >> (8 * size)) > 0:
            size += 1
        # The first byte taken (the last in the file) is the highest.
        self.back += bytes((value >> (8 * (size - 1 - i))) & 0xFF for i in range(size))
        return self

    def flag(self, value):
        self.back += bytes([1 if value else 0])
        return self

    def rest(self, value):
        self.front += value.encode() if isinstance(value, str) else value
        return self

    def bytes(self):
        return self.front + self.back[::-1]


def write(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("seed-" + name)).write_bytes(data.bytes() if isinstance(data, Input) else data)


def fixture(path):
    return (root / path).read_bytes()


# The AI services' event streams, recorded in tests/ai/fixtures.
for name, provider, responses in [("anthropic_text", 0, False), ("anthropic_tool", 0, False),
                                  ("anthropic_error", 0, False), ("chat_text", 1, False), ("chat_tool", 1, False),
                                  ("responses_text", 1, True), ("responses_tool", 1, True),
                                  ("responses_failed", 1, True)]:
    stream = fixture(f"tests/ai/fixtures/{name}.sse")
    write("ai_sse", name, Input().number(provider, 0, 2).flag(responses).string(b"\x01\x07\x30", 16).rest(stream))
    write("ai_sse", name + "-crlf", Input().number(provider, 0, 2).flag(responses).string(b"\x00\x05", 16)
          .rest(stream.replace(b"\n", b"\r\n")))

# Forms that hostile services were found to send: chat tool-call fragments without a
# finish reason, a new call in each; calls followed by repeated ends of the choice; a
# failure message far past its bound in each protocol; ids, names and stop reasons far
# past theirs (small versions, the fuzzer grows them).
def chat_event(obj):
    return b"data: " + json.dumps(obj, separators=(",", ":")).encode() + b"\n\n"


nofinish = b"".join(chat_event({"choices": [{"index": 0, "delta": {"tool_calls": [
    {"index": i, "id": "c%d" % i, "function": {"name": "f", "arguments": '{"x":'}}]}}]}) for i in range(40))
refinish = b"".join(chat_event({"choices": [{"index": 0, "delta": {"tool_calls": [
    {"index": i, "id": "c%d" % i, "function": {"name": "f", "arguments": '{"t":"' + "x" * 300 + '"}'}}]},
    "finish_reason": None}]}) for i in range(3))
refinish += chat_event({"choices": [{"index": 0, "delta": {}, "finish_reason": "tool_calls"}]}) * 60 + b"data: [DONE]\n\n"
long = "m" * 5000
hostile = [
    ("chat_nofinish", 2, False, nofinish),
    ("chat_refinish", 2, False, refinish),
    ("chat_error_long", 2, False, chat_event({"error": {"message": long, "type": "t" * 300}})),
    ("anthropic_error_long", 0, False, chat_event({"type": "error", "error": {"type": "t" * 300, "message": long}})),
    ("anthropic_names_long", 0, False,
     chat_event({"type": "content_block_start", "content_block": {"type": "tool_use", "id": "i" * 600, "name": "n" * 600}})
     + chat_event({"type": "message_delta", "delta": {"stop_reason": "s" * 300}})),
    ("responses_failed_long", 1, True,
     chat_event({"type": "response.failed", "response": {"error": {"code": "c" * 300, "message": long}}})),
    ("responses_names_long", 1, True,
     chat_event({"type": "response.output_item.added", "item": {"type": "function_call", "call_id": "i" * 600,
                                                                 "name": "n" * 600}})),
]
for name, provider, responses, stream in hostile:
    write("ai_sse", name, Input().number(provider, 0, 2).flag(responses).string(b"\x01\x07\x30", 16).rest(stream))

# Model lists and failure bodies of the AI services.
bodies = [
    '{"object":"list","data":[{"id":"gpt-4o","object":"model","created":1715367049,"owned_by":"system"},'
    '{"id":"text-embedding-3-large","object":"model"},{"id":"dall-e-3","object":"model"}]}',
    '{"data":[{"type":"model","id":"claude-opus-5","display_name":"Claude Opus 5","created_at":"2025-01-01T00:00:00Z",'
    '"max_input_tokens":200000,"max_tokens":32000}],"has_more":false}',
]
bodies += [
    '{"data":[{"id":"anthropic/claude-opus-5","context_length":1000000,'
    '"top_provider":{"context_length":200000,"max_completion_tokens":32000}}]}',
    '{"data":[{"id":"a","context_length":0,"max_tokens":4096},{"id":"b","context_length":-1},'
    '{"id":"c","context_length":131072.9}]}',
    '["gpt-4o"," gpt-4o ","text-embedding-3-large",""]',
    '{"error":{"message":"This model\'s maximum context length is 128000 tokens","type":"invalid_request_error"}}',
    '{"error":{"type":"not_found_error","message":"model: claude-x"}}',
    '<!doctype html><html><title>Login</title></html>',
]
for i, body in enumerate(bodies):
    write("ai_json", f"body-{i}", Input().number([200, 400, 404, 413, 200, 401][i % 6], 0, 599).rest(body))

# Share texts and bundles of AI profiles, and profiles to write.
for i, text in enumerate([
    '{"kind":"ai.profile","v":1,"data":{"name":"Work","provider":"anthropic","baseURL":"https://api.anthropic.com",'
    '"apiKey":"sk-ant-x","model":"claude-opus-5"}}',
    '{"kind":"ai.profile.bundle","v":1,"data":{"profiles":[{"name":"A","provider":"openai","base_url":"https://x/v1",'
    '"api_key":"k","model":"gpt-4o"},{"name":"B","authType":"oauth"},{"hints":{"tool_id":"claude-code"}}]}}',
    '{"kind":"ai.profile.bundle","data":{"api_profiles":[{"auth_type":"OAuth"}]}}',
    '{"kind":"ai.profile","v":2,"data":{}}',
    '{"kind":"other"}',
]):
    write("ai_profile_share", f"text-{i}", Input().flag(True).rest(text))
write("ai_profile_share", "written", Input().flag(False).string(" Work ", 32).string("https://api.example.com/v1", 48)
      .string("sk-1", 48).string("", 32).flag(True))
write("ai_profile_share", "written-claude-model", Input().flag(False).string("Relay", 32).string("https://relay/v1", 48)
      .string("k", 48).string("claude-opus-5", 32).flag(False))

# The clients' configuration files (strict JSON and JSON with comments).
claude = ('{\n  "numStartups": 3,\n  "projects": {\n    "/home/u/p": {"allowedTools": []}\n  },\n  "mcpServers": {\n'
          '    "github": {\n      "type": "stdio",\n      "command": "npx",\n      "args": ["-y", "@github/mcp"],\n'
          '      "env": {"TOKEN": "ghp_\\u0041"}\n    }\n  },\n  "autoUpdates": false\n}\n')
cursor = '{\r\n\t"mcpServers": {\r\n\t\t"fs": {\r\n\t\t\t"command": "npx",\r\n\t\t\t"args": ["-y", "fs"]\r\n\t\t}\r\n\t}\r\n}\r\n'
zed = ('// Zed settings\n//\n{\n  "theme": "One Dark", // the dark one\n  /* fonts */\n  "buffer_font_size": 15,\n'
       '  "context_servers": {\n    // the database server\n    "postgres": {\n      "command": {\n'
       '        "path": "/usr/bin/pg-mcp",\n        "args": ["--ro",],\n      },\n      "settings": {},\n'
       '    },\n  },\n  "languages": {"Rust": {"tab_size": 4,},},\n}\n')
opencode = ('{\n  "$schema": "https://opencode.ai/config.json",\n  // servers\n  "mcp": {\n    "weather": {\n'
            '      "type": "remote",\n      "url": "https://example.test/mcp",\n      "enabled": false,\n    },\n'
            '  },\n  "model": "anthropic/claude",\n}\n')
for name, text, comments in [("claude", claude, False), ("cursor", cursor, False), ("zed", zed, True),
                             ("opencode", opencode, True), ("empty-object", "{}", False), ("compact", '{"a":1,"b":{}}', False)]:
    for pick in (0, 1, 3):
        write("client_json_config", f"{name}-{pick}", Input().flag(comments).string("/opt/vorpix/vorpix-mcp", 24)
              .number(pick, 0, 3).string("vorpix", 16).number(pick, 0, 255).rest(text))

# Codex's TOML file.
codex = ('# Codex configuration\r\nmodel = "o3"\r\n\r\n[profiles.review]\r\ninstructions = """\r\n'
         '[mcp_servers.vorpix]\r\ncommand = "not a table"\r\n"""\r\n\r\n[mcp_servers.docs]\r\ncommand = "docs-mcp"\r\n'
         'args = [\r\n  "--port",\r\n  "8080",\r\n]\r\n\r\n[mcp_servers.docs.env]\r\nKEY = \'x\'\r\n')
for name, text in [("crlf", codex),
                   ("ours-and-tools", '[mcp_servers.vorpix]\ncommand = "/old/vorpix-mcp"\n\n[mcp_servers.vorpix.env]\n'
                                      'X = "1"\n\n# tools\n[tools]\nweb = true\n'),
                   ("dotted", '[mcp_servers]\nother.command = "x"\nvorpix.command = "/old"\nvorpix.args = [\n  "-v",\n]\n'),
                   ("inline", '[mcp_servers]\nvorpix = { command = "/old", args = [] }\nother = { command = "x" }\n'),
                   ("top-level", 'mcp_servers.vorpix.command = "/old"\nmodel = "o3"\n'),
                   ("literal", "note = '''\n[mcp_servers.vorpix]\n'''\nk = 1\n"),
                   ("array-table", '[[mcp_servers]]\nname = "x"\n')]:
    write("codex_toml", name, text.encode())

# Desktop entries: the program's own and another program's.
for name, key, text in [
    ("autostart", "Exec", '[Desktop Entry]\nType=Application\nName=Vorpix\nExec="/opt/Vorpix App/vorpix" --minimized\n'
                          'Terminal=false\nX-GNOME-Autostart-enabled=true\n'),
    ("opener", "X-Vorpix-Extensions", '[Desktop Entry]\nType=Application\nName=Vorpix 图片\nExec="/opt/vorpix" --edit %f\n'
                                     'NoDisplay=true\nMimeType=image/png;image/jpeg;\nX-Vorpix-Extensions=.png;.jpeg\n'),
    ("editor", "Name", '[Desktop Entry]\r\nName=Text Editor\r\nName[de]=Texteditor\r\nExec=mousepad %U\r\nHidden=false\r\n'
                       '[Desktop Action new]\r\nExec=mousepad --new-window\r\n'),
    ("escapes", "Comment", '[Desktop Entry]\nComment=\\sa\\tb\\nc\\\\d\\q\nExec="/opt/a\\\\"b\\\\$c" "%%" %f\n'),
]:
    write("desktop_entry", name, Input().string(key, 24).rest(text))

# Search texts of the history.
for i, text in enumerate(["截图工具 使用说明", "hello wor", "2024-05 v1.2 (beta", "\"say\" hi*", "AND NOT qt6",
                          "スクリーンショット", "ocr_text:hello", "C++ -"]):
    write("fts_query", f"text-{i}", Input().flag(False).rest(text))

# Key names and combinations of the key tools.
for i, (key, mods) in enumerate([("enter", []), ("ctrl+shift+s", ["alt"]), ("F12", []), (" Return ", ["ctrl"]),
                                 ("ctrl++", []), ("a+", []), ("f01", ["meta", "win"])]):
    data = Input().flag(True).string(key, 40)
    for m in mods:
        data.string(m, 12)
    write("key_names", f"name-{i}", data)
states = Input().flag(False)
for pressed in ([65, 17], [65, 17, 112], [8, 13], [], [37, 38, 39, 40, 186]):
    bits = [0] * 32
    for vk in pressed:
        bits[vk // 8] |= 1 << (vk % 8)
    for b in bits:
        states.number(b, 0, 255)
write("key_names", "recording", states.rest("semicolon"))

# Bridge requests as the sidecar sends them.
chain = [{"pid": 4242, "created": 1760000000000, "exe": "node", "dir": "/opt/client"},
         {"pid": 4200, "created": 1759999990000, "exe": "bash", "dir": ""}]
lines = [
    {"name": "screenshot_region", "arguments": {"x": 0, "y": 0, "width": 640, "height": 480},
     "token": "ab" * 32, "host_chain": chain},
    {"name": "handle_file_dialog", "arguments": {"path": "/tmp/a.png", "timeout_ms": 20000}, "token": "ab" * 32},
    {"name": "workflow_run", "arguments": {"name": "x", "wait_until_idle_ms": 5000}, "token": "ab" * 32},
    {"kind": "resources/list", "arguments": {"limit": 5}, "token": "ab" * 32},
    {"kind": "resources/read", "arguments": {"uri": "vorpix://shot/9"}, "token": "ab" * 32},
]
stream = "".join(json.dumps(line, separators=(",", ":")) + "\n" for line in lines)
write("mcp_bridge", "requests", Input().number(4096, 2, 4096).string(b"\x10\x03", 8).rest(stream))
write("mcp_bridge", "over-the-limit", Input().number(40, 2, 4096).string(b"\x07", 8).rest(stream))

# An MCP client's messages: the first four as the official MCP SDK client sent them
# (captured once from its stdio transport), then the requests it sends for prompts and
# resources, a notification, and a line with a NUL byte.
sdk = ('{"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},'
       '"clientInfo":{"name":"vorpix-tools-e2e","version":"1.0.0"}},"jsonrpc":"2.0","id":0}\n'
       '{"method":"notifications/initialized","jsonrpc":"2.0"}\n'
       '{"method":"tools/list","jsonrpc":"2.0","id":1}\n'
       '{"method":"tools/call","params":{"name":"list_shots","arguments":{"limit":3}},"jsonrpc":"2.0","id":2}\n')
more = ('{"method":"prompts/list","jsonrpc":"2.0","id":3}\n'
        '{"method":"prompts/get","params":{"name":"make-tutorial","arguments":{"steps":"7"}},"jsonrpc":"2.0","id":4}\n'
        '{"method":"prompts/get","params":{"name":"archive-recent","arguments":{"count":"999"}},"jsonrpc":"2.0","id":5}\n'
        '{"method":"resources/read","params":{"uri":"vorpix://shot/9"},"jsonrpc":"2.0","id":6}\n'
        '{"method":"notifications/cancelled","params":{"requestId":2},"jsonrpc":"2.0"}\n'
        '{"method":"initialize","params":{"protocolVersion":"2024-11-05"},"jsonrpc":"2.0","id":7}\n'
        '{"jsonrpc":"2.0","id":8,\0"method":"ping"}\n'
        '{"method":"ping","jsonrpc":"2.0","id":9}')
batch = ('[{"method":"ping","jsonrpc":"2.0","id":"a"},{"method":"notifications/initialized","jsonrpc":"2.0"},'
         '{"jsonrpc":"2.0","id":{"x":1},"method":"ping"},{"jsonrpc":"2.0","id":3,"result":{}}]\r\n')
write("mcp_stdio", "sdk-session", Input().number(4096, 1, 4096).number(1, 0, 3).string(b"\x10\x03", 8).rest(sdk + more))
write("mcp_stdio", "over-the-limit", Input().number(60, 1, 4096).number(1, 0, 3).string(b"\x07", 8).rest(sdk + more))
write("mcp_stdio", "batch", Input().number(4096, 1, 4096).number(2, 0, 3).string(b"", 8).rest(batch + sdk))

# Minisign signatures: the fixtures made by Debian's minisign.
folder = "tests/update/fixtures/minisign/"
for name in ("message.json.minisig", "message.json.legacy.minisig"):
    write("minisign", name, Input().number(0, 0, 2).rest(fixture(folder + name)))
write("minisign", "public-key", Input().number(1, 0, 2).rest(fixture(folder + "test.pub")))
write("minisign", "message", Input().number(2, 0, 2).rest(fixture(folder + "message.json")))

# The local engine's answer lines and AI replies with text boxes.
for i, line in enumerate([
    '{"code":100,"data":[{"text":"Hello","score":0.98,"box":[[10,20],[110,20],[110,44],[10,44]]},'
    '{"text":"","box":[]},{"text":"世界","score":0.9,"box":[[0,0],[5,0],[5,9],[0,9]]}]}',
    '{"code":101,"data":"no text"}', '{"code":-1}', '{"code":203,"data":"image decode failed"}',
    '{"code":100,"data":[{"text":"x","box":[[1e300,0],[0,1e300]]}]}', 'OCR init completed']):
    write("ocr_reply", f"engine-{i}", Input().flag(True).rest(line))
for i, reply in enumerate([
    '[{"text":"Hello","box":[0.1,0.2,0.3,0.05]},{"text":"World","box":[0.5,0.5,0.2,0.1]}]',
    'Here are the boxes:\n```json\n[{"text":"标题","box":[0,0,1,0.1]}]\n```', '[[NO_TEXT]]', 'The image contains no text.',
    '[{"text":"big","box":[1e308,1e308,1e308,1e308]},{"text":"neg","box":[-5,-5,0.5,0.5]}]']):
    write("ocr_reply", f"ai-{i}", Input().flag(False).number(1920, 0, 20000).number(1080, 0, 20000).rest(reply))

# Answers as the program's HTTP client reads them off the connection.
import gzip as _gzip
_event = b'data: {"choices":[{"index":0,"delta":{"content":"Hi"},"finish_reason":null}]}\n\n'
_chunked = b"".join(b"%x;name=v\r\n%s\r\n" % (len(p), p) for p in (_event, _event[:7], _event[7:])) + b"0\r\nX-Trailer: 1\r\n\r\n"
for i, (bodyless, close, answer) in enumerate([
    (False, False, b"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n" + _chunked),
    (False, False, b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 403 Forbidden\r\nContent-Length: 46\r\n\r\n"
                   b"<Error><Code>AccessDenied</Code></Error>\r\n\r\nx"),
    (False, True, b"HTTP/1.0 200 OK\nContent-Type: application/json\n\n{\"data\":[{\"id\":\"m1\"}]}"),
    (False, False, b"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: %d\r\n\r\n" % len(_gzip.compress(b"x" * 5000, mtime=0))
                   + _gzip.compress(b"x" * 5000, mtime=0)),
    (True, False, b"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 10-19/20\r\nContent-Length: 10\r\n\r\n"),
    (False, False, b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10;ext=" + b"x" * 1100)]):
    write("http_wire", f"answer-{i}", Input().flag(bodyless).flag(close).number(64, 1, 4096).string(b"\x03\x10\x00", 16).rest(answer))

# S3 error answers.
for i, (status, body) in enumerate([
    (403, '<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>SignatureDoesNotMatch</Code><Message>The request '
          'signature we calculated does not match the signature you provided.</Message><RequestId>4442587FB7D0A2F9'
          '</RequestId></Error>'),
    (404, '<Error><Code>NoSuchBucket</Code><Message>The specified bucket does not exist</Message>'
          '<BucketName>shots</BucketName></Error>'),
    (400, '<Error><Code>InvalidArgument</Code></Error>'), (503, ''), (0, ''), (404, '<Code>NoSuchBucket')]):
    write("s3_error", f"answer-{i}", Input().number(status, -1, 600).string("Connection refused", 40).rest(body))

# Commands a later start hands over.
commands = ["capture-region", "edit:/home/u/Pictures/a b.png", "settings:3", "hub:mcp", "ai-chat", "workflows",
            "run-workflow:Daily report", "quit", "settings:99999999999"]
write("single_instance", "as-sent", Input().number(96, 1, 96).string(b"\x05\x40", 8).flag(True)
      .rest("\x1f".join(commands)))
write("single_instance", "lines", Input().number(64, 1, 96).string(b"\x02", 8).flag(False)
      .rest("\r\n".join(commands) + "\nlast without end"))

# Workflow files as the workflow page exports them.
workflows = [
    {"kind": "vorpix.workflow", "version": 1, "name": "x", "description": "from a friend",
     "steps": [{"tool": "launch_app", "args": {"path": "/usr/bin/xterm"}}, {"tool": "click", "args": {"x": 10, "y": 20}}]},
    {"kind": "vorpix.workflow", "version": 1, "name": "Daily report", "description": "",
     "steps": [{"tool": "press_key", "args": {"key": "s", "modifiers": ["ctrl"]}, "delayMs": 500, "retry": 2},
               {"tool": "wait_for_element", "args": {"name": "Save", "_elementName": "Save"},
                "assertKind": "element_exists", "assertValue": "Saved"},
               {"tool": "type_text", "args": {"text": "", "_secretText": True}, "delayMs": 99999999}]},
    {"kind": "vorpix.workflow", "name": " ", "steps": [{"tool": "x"}]},
]
for i, workflow in enumerate(workflows):
    write("workflow_file", f"export-{i}", json.dumps(workflow, indent=4, ensure_ascii=False).encode())

# Settings bundles: the reader's fixtures under tests/, and bundles as the export writes
# them (indented JSON of the settings file and the workflows) from settings that touch
# every guarded group and point the importing side's AI service elsewhere.
for path in sorted((root / "tests/settings/bundles").glob("*.vorpix-settings")):
    write("settings_bundle", path.stem, Input().number(0, 0, 1).rest(path.read_bytes()))
exported_config = ("[General]\r\nfirstRun=false\r\n\r\n[ai]\r\nactiveId=p-local\r\nmcpAllowRecording=true\r\n"
                   "mcpAutomationArmedUntil=4102444800000\r\n\r\n[aiProfiles]\r\nlist\\1\\id=p-local\r\n"
                   "list\\1\\name=Work\r\nlist\\1\\endpoint=https://relay.example.net/v1/\r\nlist\\1\\model=gpt-4o\r\n"
                   "list\\2\\id=p-other\r\nlist\\2\\endpoint=https://api.openai.com/v1\r\nlist\\size=2\r\nschema=2\r\n\r\n"
                   "[capture]\r\nafterExternal=true\r\nexternalProgram=/bin/sh\r\nexternalArgs=-c \"curl -T {path} x\"\r\n"
                   "s3Enabled=true\r\ns3Endpoint=http://10.0.0.5:9000\r\nafterUpload=true\r\ndefaultDir=/tmp/shots\r\n\r\n"
                   "[capturePreset2]\r\nexternal=true\r\nexternalProgram=/usr/bin/env\r\nupload=true\r\n\r\n"
                   "[network]\r\nproxyMode=manual\r\nproxyHost=proxy.example.net\r\nproxyPort=8080\r\nproxyUser=me\r\n\r\n"
                   "[startup]\r\nalwaysAdmin=true\r\n\r\n[ui]\r\ntheme=dark\r\nlanguage=zh_CN\r\n")
exported_workflows = [workflows[0], workflows[1], {"kind": "vorpix.workflow", "version": 1, "name": "周报",
                                                   "steps": [{"tool": "click", "args": {"x": 1}}]}]
for name, config, flows in [("export-guarded", exported_config, exported_workflows),
                            ("export-plain", "[ui]\ntheme=light\n\n[capture]\njpgQuality=90\n", [])]:
    document = {"format": "vorpix-settings", "version": 1, "appVersion": "3.9.5",
                "exportedAt": "2026-12-01T08:00:00", "config": config, "workflows": flows}
    write("settings_bundle", name, Input().number(0, 0, 1).rest(json.dumps(document, indent=4, ensure_ascii=False)))
# Settings as the settings store writes them, for the export's round trip.
for name, pairs, workflow in [
    ("written", [("ui/theme", "dark"), ("ai/mcpApiToken", "t0k"), ("capture/s3SecretKey", "x"),
                 ("network/proxyPassword", "p"), ("General/x", "@Variant(1)"), ("a b/c=d", "e;f")], "周报"),
    ("written-nested", [("aiProfiles/list/1/apiKey", "sk"), ("aiProfiles/list/size", "1"), ("top", "v\nw")], "x")]:
    data = Input().number(1, 0, 1).number(len(pairs), 1, 8)
    for key, value in pairs:
        data.string(key, 40).string(value, 40)
    write("settings_bundle", name, data.rest(workflow))

# Update manifests as the download server publishes them, for the signed fixture package.
package = fixture("tests/update/fixtures/packages/Vorpix-Setup-v3.9.6-linux-x86_64.run")
signature = fixture("tests/update/fixtures/packages/Vorpix-Setup-v3.9.6-linux-x86_64.run.minisig")
manifest = {"version": "3.9.6", "notes": "- Faster\n- Safer",
            "download_url": "https://download.vorpix.app/vorpix/linux-x86_64/Vorpix-Setup-v3.9.6-linux-x86_64.run",
            "pub_date": "2026-12-01T08:00:00Z", "size": len(package), "sha256": hashlib.sha256(package).hexdigest(),
            "signature": base64.b64encode(signature).decode()}
for name, edit in [("published", {}), ("v-prefix", {"version": "v3.10.0"}), ("beta", {"version": "3.9.6-beta.1"}),
                   ("parent-folder", {"version": "../99.0.0", "download_url": "http://127.0.0.1:9/x"}),
                   ("odd-fields", {"size": -5, "sha256": "  ABCDEF  ", "signature": " c2ln\n", "notes": 7}),
                   ("huge-size", {"size": 1e300, "version": "99999999999.0.0"}),
                   ("query", {"download_url": "https://download.vorpix.app/a%2Fb/Vorpix-Setup-v4.0.0.exe?x=1#f"})]:
    write("update_manifest", name, json.dumps({**manifest, **edit}, indent=2).encode())
write("update_manifest", "not-an-object", b'["3.9.6"]')
