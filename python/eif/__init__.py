"""The EIF toolkit from Python: the network simulator and the threshold-integration analyses, with their helpers.

The same cores as the Octave plug-ins, with the same checks: the same bits,
the same refusals (exceptions carrying the Octave identifier in
``.identifier``), the same warnings (``warnings.warn`` with a category per
kind).

Simulation: eif.network (one run, the plug-in's 29 inputs by name),
eif.synapses_random, eif.synapses_from_weights, eif.sweep. Analyses of one
neuron: eif.rate, eif.response, eif.spectrum; from a spike record:
eif.spike_spectrum, eif.population_spectra, eif.sine_response. A network described once:
eif.check_network, eif.simulate, eif.mean_field, eif.network_spectra.
"""

from ._version import __version__
from ._errors import (EifError, EifMemoryError, EifRuntimeError, EifTypeError, EifValueError, EifWarning,
                      MeanFieldWarning, RecordFullWarning, SuspectInputWarning)
from .analyses import rate, response, spectrum
from .description import check_network
from .estimates import population_spectra, sine_response, spike_spectrum
from .simulate import simulate
from .simulator import NetworkRun, network
from .sweep import serial_executor, sweep
from .synapses import octave_twister, synapses_from_weights, synapses_random
from .theory import mean_field, network_spectra

__all__ = [
    "__version__", "network", "NetworkRun", "rate", "response", "spectrum", "synapses_random",
    "synapses_from_weights", "octave_twister", "spike_spectrum", "population_spectra", "sine_response", "check_network",
    "simulate", "mean_field", "network_spectra", "sweep", "serial_executor", "EifError", "EifValueError",
    "EifTypeError", "EifMemoryError", "EifRuntimeError", "EifWarning", "SuspectInputWarning",
    "RecordFullWarning", "MeanFieldWarning",
]
