// The extension module eif._eif: the four plug-ins over the gateway layer, and
// the layer's input tables. Each call describes its Python values as
// arguments, has the layer check them without the GIL, makes the outputs as
// NumPy arrays and has the layer run the core into them, again without the GIL.
#include <complex>
#include <cstring>
#include <mutex>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "eif_network_inputs.h"
#include "input_table.h"
#include "network_gateway.h"
#include "python_arguments.h"
#include "python_call.h"
#include "threshold_gateway.h"
#include "threshold_inputs.h"

namespace py = pybind11;

namespace {

// Unseeded runs share the process's one generator and its rand(): one at a time.
std::mutex sharedNoise;

// An output of n zeros, as the host's outputs start; NumPy takes it from
// calloc, so pages the core never writes (the record's unused end) cost
// nothing, as the host's own outputs do.
py::array_t<double> zeros(int64_t n)
{
    return py::module_::import("numpy").attr("zeros")(n > 0 ? n : 0);
}

// The traces of 'Record': neurons, t and V (and Ie, Ii with currents), each
// sample a column of the neurons, as Octave lays them out; the record the
// core fills points into them.
py::dict makeTraces(const TraceRequest& request, TraceRecord& record)
{
    const auto n = static_cast<py::ssize_t>(request.count);
    const auto K = static_cast<py::ssize_t>(request.samples);
    py::dict traces;
    py::array_t<double> ids(n);
    for (py::ssize_t k = 0; k < n; ++k)
        ids.mutable_data()[k] = request.neurons[k];
    traces["neurons"] = ids;
    py::array_t<double> t = zeros(K);
    traces["t"] = t;
    double* data[3] = {};
    const char* names[3] = {"V", "Ie", "Ii"};
    for (int f = 0; f < (request.currents ? 3 : 1); ++f) {
        py::array_t<double, py::array::f_style> a =
            py::module_::import("numpy").attr("zeros")(py::make_tuple(n, K), "float64", "F");
        data[f] = a.mutable_data();
        traces[names[f]] = a;
    }
    record = traceRecordOf(request, t.mutable_data(), data[0], data[1], data[2]);
    return traces;
}

py::object runNetwork(const py::list& values, int outputs)
{
    return runCall("eif_network", [&]() -> py::object {
        PythonArguments described;
        describeArguments(values, described);
        NetworkCall call;
        SimWorkspace work;
        {
            py::gil_scoped_release free;
            call = checkNetworkCall(outputs, static_cast<int>(described.args.size()), described.args.data());
            takeNetworkWorkspace(call.config, work);
        }
        py::array_t<double> rates = zeros(call.config.Ntot);
        py::array_t<double> times = zeros(call.config.maxns);
        py::array_t<double> ids = zeros(call.config.maxns);
        SimResult result;
        result.rates = rates.mutable_data();
        result.record.times = times.mutable_data();
        result.record.ids = ids.mutable_data();
        py::object traces = py::none();
        if (call.traces.every > 0)
            traces = makeTraces(call.traces, result.traces);
        {
            py::gil_scoped_release free;
            std::unique_lock<std::mutex> one;
            if (!call.options.seeded)
                one = std::unique_lock<std::mutex>(sharedNoise);
            runNetworkCall(call, work, result);
        }
        warnIfRecordFull(result);
        return py::make_tuple(rates, times, ids, traces);
    });
}

// An analysis: its values (re, and im for the response, in Octave's element
// order) and the dimensions the layer gives them, for eif.analyses to shape.
py::object runAnalysis(const char* plugin, Analysis analysis, const py::list& values)
{
    return runCall(plugin, [&]() -> py::object {
        PythonArguments described;
        describeArguments(values, described);
        AnalysisCall call;
        {
            py::gil_scoped_release free;
            call = checkAnalysisCall(analysis, 1, static_cast<int>(described.args.size()), described.args.data());
        }
        const AnalysisOutput& out = call.output;
        const auto n = static_cast<int64_t>(out.values);
        py::array_t<double> re = zeros(n);
        py::array_t<double> im = zeros(out.complex ? n : 0);
        if (n > 0) {
            py::gil_scoped_release free;
            runAnalysisCall(call, re.mutable_data(), out.complex ? im.mutable_data() : nullptr);
        }
        py::tuple dims(out.ndims);
        for (int d = 0; d < out.ndims; ++d)
            dims[d] = out.dims[d];
        if (!out.complex)
            return py::make_tuple(re, dims);
        py::array_t<std::complex<double>> z(static_cast<py::ssize_t>(n));
        std::complex<double>* values = z.mutable_data();
        for (int64_t k = 0; k < n; ++k)
            values[k] = std::complex<double>(re.data()[k], im.data()[k]);
        return py::make_tuple(z, dims);
    });
}

// A plug-in's input table as a list of dicts, one per input in order.
py::list inputTable(const std::string& plugin)
{
    const InputSpec* specs = nullptr;
    int count = 0;
    if (plugin == "eif_network") {
        specs = eif_network_inputs::kInputs;
        count = eif_network_inputs::kInputCount;
    } else if (plugin == "eif_rate") {
        specs = eif_rate_inputs::kInputs;
        count = eif_rate_inputs::kInputCount;
    } else if (plugin == "eif_response") {
        specs = eif_response_inputs::kInputs;
        count = eif_response_inputs::kInputCount;
    } else if (plugin == "eif_spectrum") {
        specs = eif_spectrum_inputs::kInputs;
        count = eif_spectrum_inputs::kInputCount;
    } else {
        throw py::value_error("no plug-in " + plugin);
    }
    py::list rows;
    for (int k = 0; k < count; ++k) {
        const InputSpec& s = specs[k];
        py::dict row;
        row["position"] = k;
        row["name"] = s.name;
        row["taking"] = takingName(s.taking);
        row["rule"] = ruleName(s.rule);
        row["countInput"] = s.countInput;
        row["plus"] = s.plus;
        row["message"] = s.sizeMessage != nullptr ? s.sizeMessage : "";
        row["checkedLast"] = s.checkedLast;
        rows.append(row);
    }
    return rows;
}

}  // namespace

PYBIND11_MODULE(_eif, m)
{
    m.doc() = "The plug-ins of the EIF toolkit over the gateway layer; eif wraps them.";
    m.def("input_table", &inputTable, "The input table of a plug-in, one dict per input.");
    m.def("network", &runNetwork, "eif_network on prepared arguments and the outputs asked for: (rates, times, ids, "
          "traces or None).");
    m.def("rate", [](const py::list& v) { return runAnalysis("eif_rate", Analysis::rate, v); },
          "eif_rate on prepared arguments: (values, Octave's dimensions).");
    m.def("response", [](const py::list& v) { return runAnalysis("eif_response", Analysis::response, v); },
          "eif_response on prepared arguments: (values, Octave's dimensions).");
    m.def("spectrum", [](const py::list& v) { return runAnalysis("eif_spectrum", Analysis::spectrum, v); },
          "eif_spectrum on prepared arguments: (values, Octave's dimensions).");
}
