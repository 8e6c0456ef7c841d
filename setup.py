"""The build of the Python package: the conversions library compiled by the project's own CMake
build and put inside the package, with the ufuncs' extension for the interpreter that runs this
where its headers and numpy's are installed. With the extension the wheel is of that interpreter
(cpXY-cpXY-PLAT); without it, of every Python 3 of this platform (py3-none-PLAT: the package is
Python over the library through ctypes). The metadata is in pyproject.toml."""

import os
import shutil
import subprocess
import sys
import sysconfig
import tempfile

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

try:
    from wheel.bdist_wheel import bdist_wheel
except ImportError:  # without wheel there is no wheel to tag
    bdist_wheel = None

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = "libbandcalc-erb.so.1"
# setuptools' own folders, apart from the CMake build's build/: build-python/ in the tree.
WORK = os.path.join(HERE, "build-python")
os.makedirs(WORK, exist_ok=True)


class BuildWithLibrary(build_py):
    """The package's modules, and the conversions library beside them, built from the sources
    with cmake (CMAKE names another cmake; CMAKE_BUILD_PARALLEL_LEVEL is cmake's own)."""

    def run(self):
        super().run()
        cmake = os.environ.get("CMAKE", "cmake")
        build = tempfile.mkdtemp(prefix="bandcalc-library-")
        try:
            subprocess.run([cmake, "-S", HERE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                            "-DBANDCALC_LIBRARY_ONLY=ON", "-DBANDCALC_PYTHON=" + sys.executable],
                           check=True, stdout=sys.stderr)
            subprocess.run([cmake, "--build", build, "--parallel"], check=True, stdout=sys.stderr)
            built = os.path.join(build, "erb", LIBRARY)
            into = os.path.join(self.build_lib, "bandcalc", LIBRARY)
            shutil.copyfile(os.path.realpath(built), into)  # the file, not its link
            os.chmod(into, 0o755)
            extensions = os.path.join(build, "python", "bandcalc")
            for name in os.listdir(extensions) if os.path.isdir(extensions) else []:
                if name.startswith("_ufuncs."):
                    shutil.copyfile(os.path.join(extensions, name),
                                    os.path.join(self.build_lib, "bandcalc", name))
        finally:
            shutil.rmtree(build, ignore_errors=True)


class WithLibrary(Distribution):
    """A distribution with a compiled part, so that setuptools builds it for this platform."""

    def has_ext_modules(self):
        return True


commands = {"build_py": BuildWithLibrary}

if bdist_wheel is not None:
    class PlatformWheel(bdist_wheel):
        """A wheel of this platform (it holds a shared library): of this interpreter where it holds
        the ufuncs' extension, else for any Python 3 (py3-none-PLAT)."""

        def finalize_options(self):
            super().finalize_options()
            self.root_is_pure = False

        def get_tag(self):
            package = os.path.join(self.bdist_dir, "bandcalc")
            if any(name.startswith("_ufuncs.") for name in
                   (os.listdir(package) if os.path.isdir(package) else [])):
                return super().get_tag()
            return "py3", "none", sysconfig.get_platform().replace("-", "_").replace(".", "_")

    commands["bdist_wheel"] = PlatformWheel

setup(cmdclass=commands, distclass=WithLibrary,
      options={"build": {"build_base": WORK}, "egg_info": {"egg_base": WORK}})
