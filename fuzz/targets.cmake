# The fuzz targets: one per parser of outside input (fuzz/harness/<name>.cpp, seed
# inputs in fuzz/corpus/<name>/, a dictionary in fuzz/dict/<name>.dict where the
# format has keywords). Read by the fuzz project and by the main build's tests.
set(VORPIX_FUZZ_TARGETS
  ai_json
  ai_profile_share
  ai_sse
  client_json_config
  codex_toml
  desktop_entry
  fts_query
  http_wire
  key_names
  mcp_bridge
  mcp_stdio
  minisign
  ocr_reply
  s3_error
  settings_bundle
  single_instance
  update_manifest
  workflow_file)
