"""Builds the E/I network of bench/side_by_side_brian.m as a Brian 2 C++
standalone project, compiled and ready to run, one thread.

    python3 bench/brian_ei_network.py WORKDIR

WORKDIR holds what side_by_side_brian.m wrote: network.txt (the parameters,
one "name value" per line, ms and mV) and the synapses of eif_network's table
without its padding entries: synapses_pre.int32, synapses_post.int32 (0-based
neurons) and synapses_wval.f64 (weights in mV ms). The project goes to
WORKDIR/brian; its program ./main runs the network once and writes
results/side_by_side.txt: the wall time of the run alone in seconds (loading
the synapses before it and writing the results after it excluded) and the
number of spikes.

The model is eif_network's, step for step:
- Euler-Maruyama on dt: V += (DeltaT exp((V-VT)/DeltaT) - (V-EL) + Ie + Ii +
  mu) dt/tau_m + sigma_vec g sqrt(dt)/tau_m; Ie and Ii decay by Euler steps.
  eif_network decays the currents before V reads them, Brian's Euler reads
  them before they decay: the weights below carry the factor (1 - dt/taurise)
  that makes V see the same input.
- A spike at V > vth resets V to vre; it reaches its targets after the delay
  of its population (tauDelay steps), in Ie from the first population and in
  Ii from the second, with weight wval/taurise. The threshold test ignores
  refractoriness.
- As in eif_network, the refractory hold (V held, not integrated) lasts
  tauref from the delivery of the spike, not from the crossing: between
  crossing and delivery the neuron integrates freely from vre. Each spike
  also reaches its own neuron, with the same delay, and that delivery starts
  Brian's refractory period (one more synaptic event per spike).
- Not modelled: eif_network's floor of V at -100 mV, which the potential of
  this network never comes near, and the noise common to all neurons, which
  is 0 here.
Brian draws a deviate for every neuron in every step, held or free;
eif_network only for the free ones.

Compiler flags: Brian's own defaults for its C++ (-O3, fast math, -march=native). Its
random-number kit, randomkit.c, is a C file that the standalone makefile
leaves to make's built-in rule, which has no optimisation flag unless CFLAGS
is set: it is given the same flags here through make's command line. Every
object file records its flags (-frecord-gcc-switches) and the build stops
unless each was compiled with -O3.
"""
import os
import subprocess
import sys

import numpy as np


def read_parameters(path):
    values = {}
    with open(path) as f:
        for line in f:
            name, value = line.split()
            values[name] = float(value)
    return values


def object_files(directory):
    for root, _, files in os.walk(directory):
        for name in files:
            if name.endswith('.o'):
                yield os.path.join(root, name)


def check_optimised(directory):
    """Every object file of the project was compiled with -O3."""
    objects = list(object_files(directory))
    if not any(o.endswith('randomkit.o') for o in objects):
        sys.exit('brian_ei_network: randomkit.o was not built')
    for o in objects:
        switches = subprocess.run(['readelf', '-p', '.GCC.command.line', o],
                                  capture_output=True, text=True).stdout
        if '-O3' not in switches.split():
            sys.exit(f'brian_ei_network: {o} was not compiled with -O3')
    return len(objects)


def main():
    workdir = os.path.abspath(sys.argv[1])
    threads = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    par = read_parameters(os.path.join(workdir, 'network.txt'))
    pre = np.fromfile(os.path.join(workdir, 'synapses_pre.int32'), dtype=np.int32)
    post = np.fromfile(os.path.join(workdir, 'synapses_post.int32'), dtype=np.int32)
    wval = np.fromfile(os.path.join(workdir, 'synapses_wval.f64'), dtype=np.float64)

    from brian2 import (NeuronGroup, Network, SpikeMonitor, Synapses, defaultclock,
                        device, mV, ms, prefs, second, set_device)

    # One thread: Brian 2 without OpenMP; more: its OpenMP build.
    project = os.path.join(workdir, 'brian' if threads <= 1 else f'brian_threads{threads}')
    set_device('cpp_standalone', directory=project, build_on_run=False)
    prefs.devices.cpp_standalone.openmp_threads = threads if threads > 1 else 0
    flags = list(prefs.codegen.cpp.extra_compile_args_gcc) + ['-frecord-gcc-switches']
    prefs.codegen.cpp.extra_compile_args_gcc = flags
    c_flags = ' '.join(f for f in flags if not f.startswith('-std='))
    prefs.devices.cpp_standalone.extra_make_args_unix = ['-j6', f"CFLAGS='{c_flags}'"]

    dt = par['dt'] * ms
    defaultclock.dt = dt
    Ntot = int(par['Ntot'])
    nE = int(par['NE'])
    taurise_e = par['taurise_e'] * ms
    taurise_i = par['taurise_i'] * ms

    eqs = '''
    dv/dt = (DeltaT*exp((v - VT)/DeltaT) - (v - EL) + Ie + Ii + mu)/tau_m
            + sigma*xi/tau_m : volt (unless refractory)
    dIe/dt = -Ie/taurise_e : volt
    dIi/dt = -Ii/taurise_i : volt
    lastdelivery : second
    '''
    namespace = dict(DeltaT=par['DeltaT'] * mV, VT=par['VT'] * mV, EL=par['EL'] * mV,
                     mu=par['mu'] * mV, tau_m=par['tau_m'] * ms,
                     sigma=par['sigma_vec'] * mV * ms**0.5, tauref=par['tauref'] * ms,
                     taurise_e=taurise_e, taurise_i=taurise_i,
                     vth=par['vth'] * mV, vre=par['vre'] * mV)
    # Brian leaves the hold once the condition fails; a spike's delivery to
    # the neuron itself (below) starts it.
    group = NeuronGroup(Ntot, eqs, threshold='v > vth', reset='v = vre',
                        refractory='t - lastdelivery < tauref + 0.5*dt',
                        method='euler', namespace=namespace, name='neurons')
    group.v = -65 * mV
    group.lastdelivery = -1 * second
    delay_e = par['delay_e'] * dt
    delay_i = par['delay_i'] * dt
    from_e = pre < nE
    synapses = []
    for name, keep, senders, current, taurise, delay in (
            ('e', from_e, np.arange(nE), 'Ie', taurise_e, delay_e),
            ('i', ~from_e, np.arange(nE, Ntot), 'Ii', taurise_i, delay_i)):
        s = Synapses(group, group, model='w : volt (constant)', on_pre=f'{current}_post += w',
                     delay=delay, name=f'from_{name}')
        s.connect(i=pre[keep], j=post[keep])
        s.w = wval[keep] / float(taurise / ms) * (1 - float(dt / taurise)) * mV
        # Each spike reaches its own neuron too, at the same delay, and starts
        # the hold there.
        hold = Synapses(group, group, on_pre='not_refractory_post = False; lastdelivery_post = t',
                        delay=delay, name=f'delivered_{name}')
        hold.connect(i=senders, j=senders)
        synapses += [s, hold]
    spikes = SpikeMonitor(group, name='spikes')

    net = Network(group, *synapses, spikes)
    device.insert_code('before_network_run',
                       'struct timespec _wall0, _wall1; clock_gettime(CLOCK_MONOTONIC, &_wall0);')
    count = device.get_array_name(spikes.variables['N'], access_data=False)
    device.insert_code('after_network_run', f'''
    clock_gettime(CLOCK_MONOTONIC, &_wall1);
    {{
        std::ofstream out("results/side_by_side.txt");
        out.precision(17);
        out << (_wall1.tv_sec - _wall0.tv_sec) + 1e-9 * (_wall1.tv_nsec - _wall0.tv_nsec)
            << " " << {count}[0] << std::endl;
    }}''')
    net.run(par['Nt'] * dt, namespace={})
    device.build(directory=project, compile=True, run=False, clean=True)
    n = check_optimised(project)
    print(f'Brian 2 project built in {project}: {n} object files, each with -O3; '
          f'{len(pre)} synapses; {threads} thread(s)')


if __name__ == '__main__':
    main()
