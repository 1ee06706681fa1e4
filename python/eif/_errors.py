"""The exceptions and warnings of the package, each carrying the identifier Octave gives."""

from __future__ import annotations

import sys
import warnings


class EifError(Exception):
    """An error of the toolkit; ``identifier`` is the Octave error's
    (``"eif_network:badSize"``), ``str(err)`` its message."""

    def __init__(self, identifier: str, message: str):
        super().__init__(message)
        self.identifier = identifier
        self.message = message

    def __reduce__(self):
        # So that it crosses to the caller from a worker process intact.
        return type(self), (self.identifier, self.message)


class EifValueError(EifError, ValueError):
    """An input of the right kind with a value or size the call cannot take."""


class EifTypeError(EifError, TypeError):
    """An input of a kind the call cannot read (a text for a number, a
    complex where a real is wanted, too few inputs)."""


class EifMemoryError(EifError, MemoryError):
    """The call needs more memory than the machine has; raised before any of
    it is taken."""


class EifRuntimeError(EifError, RuntimeError):
    """What should not happen: an internal fault of the toolkit."""


class EifWarning(UserWarning):
    """A warning of the toolkit; ``identifier`` names its kind, and the
    message starts with it."""

    identifier = ""


class SuspectInputWarning(EifWarning):
    """Inputs that pass every check but cannot describe a neuron or a run;
    the call still ran."""


class RecordFullWarning(EifWarning):
    """The spike record filled up and the simulation stopped there."""


class MeanFieldWarning(EifWarning):
    """The mean field has several solutions, or the one returned is unstable."""


# The Octave reasons that are faults of an input's kind rather than its value.
_TYPE_REASONS = ("notDouble", "notScalar", "notNumeric", "notEnoughInputs", "notStruct")


def error_for(identifier: str, message: str) -> EifError:
    """The exception that fits an Octave identifier "<component>:<reason>"."""
    reason = identifier.split(":", 1)[-1]
    if reason == "outOfMemory":
        return EifMemoryError(identifier, message)
    if reason == "internal":
        return EifRuntimeError(identifier, message)
    if reason in _TYPE_REASONS:
        return EifTypeError(identifier, message)
    return EifValueError(identifier, message)


def _caller_level() -> int:
    """The stack level of the first frame outside this package: where the
    user made the call that warns."""
    frame, level = sys._getframe(1), 1
    while frame is not None and frame.f_globals.get("__name__", "").split(".")[0] == __name__.split(".")[0]:
        frame, level = frame.f_back, level + 1
    return level


def warn(category: type, identifier: str, message: str) -> None:
    """warnings.warn with the identifier in front of the message, as Octave
    shows it, pointing at the caller's line."""
    shown = category(f"{identifier}: {message}")
    shown.identifier = identifier
    warnings.warn(shown, stacklevel=_caller_level())


# The category of each kind of warning the plug-ins issue, by the reason in
# its identifier.
_WARNING_KINDS = {"suspectInput": SuspectInputWarning, "maxSpikes": RecordFullWarning}


def issue_warning(identifier: str, message: str) -> None:
    """A plug-in's warning, with the category of its kind, shown where the
    Python caller made the call."""
    reason = identifier.split(":", 1)[-1]
    warn(_WARNING_KINDS.get(reason, EifWarning), identifier, message)
