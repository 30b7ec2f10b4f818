#!/usr/bin/env python3
"""Writes s3sig_reference.json: requests signed by botocore's S3SigV4Auth (the signer
of the AWS SDK for Python), the known answers the signer test compares with. Run once
by hand when a case is added; the tests read only the JSON.
    python3 s3sig_reference.py > s3sig_reference.json
"""
import base64
import datetime
import json
from urllib.parse import quote

import botocore.auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

CASES = [
    # name, scheme, host, path (not encoded), payload, region, extra headers, key id, secret, time
    ("path style with a port", "http", "127.0.0.1:9000", "/shots/2025/a.png",
     b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", "us-east-1", {"content-type": "image/png"},
     "AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "2025-03-01T08:15:02"),
    ("virtual-host style", "https", "pics.s3.eu-central-1.amazonaws.com", "/folder/Vorpix_Upload_20250301.jpg",
     b"\xff\xd8\xff\xe0 jpeg bytes", "eu-central-1", {"content-type": "image/jpeg"},
     "AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "2024-12-31T23:59:59"),
    ("spaces and non-ASCII in key and secret", "https", "minio.local:9000", "/bucket/截图 文件夹/a b+(1)~.png",
     b"bytes with spaces", "auto", {"content-type": "image/png"},
     "key id 1", "s3cr et ключ 密钥", "2026-01-02T03:04:05"),
    ("empty body", "https", "b.r2.example.com", "/x.png",
     b"", "auto", {"content-type": "image/png"},
     "R2KEY", "R2SECRET", "2025-07-04T12:00:00"),
    ("built-in headers only", "http", "localhost:4569", "/b/k",
     b"abc", "us-east-1", {},
     "S3RVER", "S3RVER", "2025-01-01T00:00:00"),
]


def sign(case):
    name, scheme, host, path, payload, region, headers, key_id, secret, when = case
    moment = datetime.datetime.strptime(when, "%Y-%m-%dT%H:%M:%S")
    url = f"{scheme}://{host}{quote(path, safe='/~')}"
    request = AWSRequest(method="PUT", url=url, data=payload, headers=dict(headers))
    auth = botocore.auth.S3SigV4Auth(Credentials(key_id, secret), "s3", region)
    # The steps of add_auth, keeping what it computes on the way.
    request.context["timestamp"] = moment.strftime(botocore.auth.SIGV4_TIMESTAMP)
    auth._modify_request_before_signing(request)
    canonical = auth.canonical_request(request)
    to_sign = auth.string_to_sign(request, canonical)
    auth._inject_signature_to_request(request, auth.signature(to_sign, request))
    return {
        "name": name,
        "host": host,
        "path": path,
        "payload": base64.b64encode(payload).decode(),
        "region": region,
        "headers": headers,
        "accessKeyId": key_id,
        "secretAccessKey": secret,
        "time": when + "Z",
        "canonicalRequest": canonical,
        "stringToSign": to_sign,
        "authorization": request.headers["Authorization"],
        "amzDate": request.headers["X-Amz-Date"],
        "contentSha256": request.headers["X-Amz-Content-SHA256"],
    }


print(json.dumps({"signer": "botocore " + botocore.__version__ + " S3SigV4Auth",
                  "cases": [sign(c) for c in CASES]}, ensure_ascii=False, indent=1))
