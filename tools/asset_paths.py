"""The assets folder the tools read and write: assets/ beside tools/, or the one named by
$SLOPEWOOD_ASSET_ROOT (tools/make_assets DIR sets it, so a copy can be regenerated and compared)."""
import os
from pathlib import Path

ROOT = Path(os.environ.get("SLOPEWOOD_ASSET_ROOT") or Path(__file__).resolve().parent.parent / "assets").resolve()
