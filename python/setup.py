"""Builds the extension module zederi9._zederi9 with CMake (python/CMakeLists.txt): the library
and the dump tool's decoding core as static libraries, and the pybind11 module over them.

ZEDERI9_CMAKE_BUILD_DIR names a lasting build folder (incremental rebuilds); by default the
build happens in setuptools' temporary folder. ZEDERI9_BUILD_JOBS sets the parallel jobs (4).
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        if shutil.which("cmake") is None:
            raise RuntimeError("building zederi9 needs cmake (run scripts/deps.sh)")
        source_dir = Path(os.environ.get("ZEDERI9_SOURCE_DIR", HERE.parent)).resolve()
        if not (source_dir / "include" / "zederi9" / "zederi9.h").is_file():
            raise RuntimeError(
                f"{source_dir} is not a zederi9 checkout: build from python/ inside the "
                "checkout, or set ZEDERI9_SOURCE_DIR"
            )
        build_dir = Path(os.environ.get("ZEDERI9_CMAKE_BUILD_DIR", Path(self.build_temp) / "cmake"))
        build_dir = build_dir.resolve()
        build_dir.mkdir(parents=True, exist_ok=True)
        out = Path(self.get_ext_fullpath(ext.name)).resolve()
        jobs = os.environ.get("ZEDERI9_BUILD_JOBS", "4")
        configure = [
            "cmake", "-S", str(HERE), "-B", str(build_dir),
            f"-DZEDERI9_SOURCE_DIR={source_dir}",
            f"-DPython_EXECUTABLE={sys.executable}",
            "-DCMAKE_BUILD_TYPE=Release",
        ]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"] if not (build_dir / "CMakeCache.txt").exists() else []
        subprocess.run(configure, check=True)
        subprocess.run(
            ["cmake", "--build", str(build_dir), "--target", "_zederi9", "-j", jobs], check=True
        )
        built = next(build_dir.glob("_zederi9*.so"))
        out.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, out)


setup(ext_modules=[CMakeExtension("zederi9._zederi9")], cmdclass={"build_ext": CMakeBuild})
