// One call of a plug-in from Python, as the binding runs it: what the host
// port collects while the gateway layer works (warnings, memory, Ctrl-C), and
// how a refusal, an interrupt or a failure reaches Python.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>

// What hostRaise throws: the layer's refusal, on its way to Python.
struct HostRefusal {
    std::string identifier;
    std::string message;
};
// What hostInterrupt throws: the user's Ctrl-C, which becomes KeyboardInterrupt.
struct HostInterrupted {};

// The state of the call running on this thread; made at its start, with the
// GIL held, and undone (memory freed, the SIGINT handler put back) at its end.
class CallScope {
public:
    explicit CallScope(const char* plugin);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    // Issues the warnings collected so far through warnings.warn; needs the GIL.
    void issueWarnings();
    // Raises KeyboardInterrupt when the user pressed Ctrl-C during the call.
    void raiseIfInterrupted();
};

// Runs a plug-in call body with the GIL held, turning what the layer throws
// into the Python exception Octave's error maps to (eif._errors.error_for),
// after the warnings issued before it.
template <class Body>
pybind11::object runCall(const char* plugin, Body&& body)
{
    CallScope scope(plugin);
    try {
        pybind11::object out = body();
        scope.issueWarnings();
        scope.raiseIfInterrupted();
        return out;
    } catch (const HostRefusal& refusal) {
        scope.issueWarnings();
        pybind11::object error = pybind11::module_::import("eif._errors")
                                     .attr("error_for")(refusal.identifier, refusal.message);
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
        throw pybind11::error_already_set();
    } catch (const HostInterrupted&) {
        scope.issueWarnings();
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw pybind11::error_already_set();
    }
}
