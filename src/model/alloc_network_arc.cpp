// The link constructor: every link-indexed array, the topology that lives
// across runs, the flow models, the signal-plan row pointers of the nodes
// and fresh heads for the vehicle lists of every link.
#include "core/alloc.h"
#include "model/model.h"
#include "model/storage.h"

namespace mervalton {

namespace {

// Connectivity, movements, entry queues, queues and traffic state,
// discharge rates, outflows, stop and yield tables, prevention flags.
void allocate_link_first_group(Model& m, bool first_run) {
  const int32_t a = m.NOOFARCS;

  // Made only when ITERATION is 0. Later runs skip the block, so what the first run stored here,
  // such as the link types the loaders test to pass over destination connectors, is still there
  // for them.
  if (first_run) {
    // Every destination counts as reachable until the connectivity check.
    ALLOC(m, m.CONNECTIVITY, "allocate connectivity error - insufficient memory", a, m.NOOFDEST_KSP,
          1);
    ALLOC(m, m.LINK_IDEN, "allocate link_iden error - insufficient memory", a, 0);
    ALLOC(m, m.BACKTOFORLINK, "allocate BackToForLink error - insufficient memory", a, 0);
  }

  ALLOC(m, m.MOVEMENT, "allocate movement error - insufficient memory", a, 8, 11, 0);
  ALLOC(m, m.BAY, "allocate bay error - insufficient memory", a, 0);
  ALLOC(m, m.BAYR, "allocate bayR error - insufficient memory", a, 0);
  ALLOC(m, m.RIGHT_CAPACITY, "allocate right_capacity error -   insufficient memory", a, 0.0f);
  ALLOC(m, m.OPENALTY, "allocate openalty error - insufficient memory", a, 11, 0.0f);
  // The one array whose failure is told on the console.
  if ((m.fail_allocation && m.fail_allocation("LINK_ENTRY_TIME")) ||
      !m.LINK_ENTRY_TIME.allocate_dims({ext(a)}, "LINK_ENTRY_TIME")) {
    // Reached when the hook asks for a failure, in which case the allocation is not even tried, or
    // when the allocation itself fails. The exception carries the same text as the console line
    // and leaves before the fill below, which therefore runs only on an allocated array.
    const std::string line = free_line("allocate link_entry_time error - insufficient memory");
    m.console(line);
    throw RunStopped({line});
  }
  // allocate_dims is given extents but no start value, so the zeros that ALLOC takes as its last
  // argument are set separately here.
  m.LINK_ENTRY_TIME.fill(0.0f);
  // Ten slots per link, the same number as kRingSlots in the loader, which sums slots 1 to 10;
  // change the two together. The mean is always taken over ten, so unfilled slots count as zero: a
  // first step with service 5 gives an entry rate of 5 / 10 = 0.5.
  ALLOC(m, m.ENTRY_SERVICE, "allocate entry_service error -   insufficient memory", a, 10, 0.0f);
  // Zero is the mean of the all-zero ring above. The two must start in agreement, because the
  // loader may keep this rate without summing the ring when a slot is given the value it already
  // holds.
  ALLOC(m, m.ENTRYRATE, "allocate entryrate error - insufficient memory", a, 0.0f);
  // The entry ring starts at slot 1.
  ALLOC(m, m.INENTRY, "allocate inentry error - insufficient memory", a, 1);
  ALLOC(m, m.GCRATIO, "allocate gcratio error - insufficient memory", a, 0.0f);
  ALLOC(m, m.OPP_LANE, "allcoate opp_lane error - insufficient memory", a, 0);
  ALLOC(m, m.OPP_LINKP, "allocate opp_linkP error - insufficient memory", a, 0);
  ALLOC(m, m.OPP_LINKS, "allocate opp_linkS error - insufficient memory", a, 0);
  ALLOC(m, m.VOLUME, "allocate volumen error - insufficient memory", a, 0);
  ALLOC(m, m.VEHICLE_QUEUE, "allocate vehicle_queue error -   insufficient memory", a, 0);
  ALLOC(m, m.VEHICLE_QUEUE_PCE, "allocate vehicle_queue_PCE error -   insufficient memory", a,
        0.0f);
  ALLOC(m, m.OUTFLOW, "allocate outflow error - insufficient memory", a, 0);
  ALLOC(m, m.OUTLEFT, "allocate outleft error - insufficient memory", a, 0);
  ALLOC(m, m.TRUCKPCT, "allocate truckpct error -   insufficient memory", a, 0.0f);
  ALLOC(m, m.LEFT_CAPACITY, "allocate left_capacity error -   insufficient memory", a, 0.0f);
  ALLOC(m, m.TOTAL_COUNT, "allocate total_count error - insufficient memory", a, 0);
  ALLOC(m, m.GREEN, "allocate green error - insufficient memory", a, 11, 0);
  // The stop and yield tables take their extents from their own row and column counts, not from
  // the number of links.
  ALLOC(m, m.STOPCAP4W, "allocate stopcap4w error - insufficient memory", m.STOPCAP4W_ROWS,
        m.STOPCAP4W_COLS, 0);
  ALLOC(m, m.STOPCAP2W, "allocate stopcap2w error - insufficient memory", m.STOPCAP2W_ROWS,
        m.STOPCAP2W_COLS, 0);
  // One element for each row of STOPCAP2W, so both use the same row count; YIELDCAPIND goes with
  // YIELDCAP in the same way.
  ALLOC(m, m.STOPCAP2WIND, "allocate stopcap2wIND error - insufficient memory", m.STOPCAP2W_ROWS,
        0);
  ALLOC(m, m.YIELDCAP, "allocate yield sign error - insufficient memory", m.YIELDCAP_ROWS,
        m.YIELDCAP_COLS, 0);
  ALLOC(m, m.YIELDCAPIND, "allocate yield sign error - insufficient memory", m.YIELDCAP_ROWS, 0);
  // Freeway admission multiplies this by SIMINTERVAL * 60 to get vehicles per step: a rate of 0.5
  // with a step of 0.1 minutes lets in up to 3. While it is zero, a link of the freeway group
  // admits nobody.
  ALLOC(m, m.MAXFLOWRATE, "allocate MaxFlowRate error - insufficient memory", a, 0.0f);
  ALLOC(m, m.MAXFLOWRATEORIG, "allocate MaxFlowRateOrig error - insufficient memory", a, 0.0f);
  ALLOC(m, m.INPUT_FLOW_RATE_ORIG, "allocate Input_Flow_Rate_Orig error   - insufficient memory", a,
        0.0f);
  ALLOC(m, m.SATFLOWRATE, "allocate SatFlowRate error - insufficient memory", a, 0.0f);
  ALLOC(m, m.LGRADE, "allocate LGrade error - insufficient memory", a, 0);
  ALLOC(m, m.LINK_DETECTOR, "allocate link_detector error -   insufficient memory", a, 0);
  ALLOC(m, m.LOADWEIGHT, "allocate LoadWeight error - insufficient memory", a, 0.0f);
  // Sized by zone, unlike the link arrays around it.
  ALLOC(m, m.LOADWEIGHTID, "allocate LoadWeightID error - insufficient memory", m.NOOFZONES, false);
  ALLOC(m, m.DELAYSTEP, "allocate delaystep error - insufficient memory", a, 10, 0.0f);
  ALLOC(m, m.OUTFLOW2, "allocate outflow2 error - insufficient memory", a, 10, 0.0f);
  ALLOC(m, m.DELAYLEFT, "allocate delayleft error - insufficient memory", a, 10, 0.0f);
  ALLOC(m, m.AVEOUTFLOW, "allocate aveoutflow error - insufficient memory", a, 0.0f);
  ALLOC(m, m.AVEOUTLEFT, "allocate aveoutleft error - insufficient memory", a, 0.0f);
  ALLOC(m, m.ACCUVOL, "allocate AccuVol error - insufficient memory", a, 0);
  ALLOC(m, m.LINKVOLUME, "allocate LinkVolume error - insufficient memory", a, 0);
  ALLOC(m, m.SIGNALPREVENTBACK, "allocate prevent error - insufficient memory", a, 11, 0);

  // The two tables made here last across runs, while SIGNALPREVENTBACK above and GEOPREVENTBACK
  // below are made again in every run and need their entries set anew each time.
  if (first_run) {
    ALLOC(m, m.SIGNALPREVENTFOR, "allocate prevent1 error - insufficient memory", a, 11, 0);
    // Every movement is prohibited until "movement.dat" lists it.
    ALLOC(m, m.GEOPREVENTFOR, "allocate GeoPreventFor error - insufficient memory", a, 11, 1);
  }

  ALLOC(m, m.GEOPREVENTBACK, "allocate GeoPreventBack error - insufficient memory", a, 11, 1);
  ALLOC(m, m.NOUT, "allocate nout error - insufficient memory", a, 0);
  // Counts vehicles, where PARTOTAL sums their equivalents: three trucks at 1.5 make NPAR 3 and
  // PARTOTAL 4.5. Admission uses this count for a first bound on the free room and the sum for the
  // final test, and raises both together.
  ALLOC(m, m.NPAR, "allocate npar error - insufficient memory", a, 0);
  ALLOC(m, m.NTRUCK, "allocate nTruck error - insufficient memory", a, 0);
  ALLOC(m, m.NPAROLD, "allocate nparold error - insufficient memory", a, 0);
  ALLOC(m, m.TURNVEH, "allocate turnveh error - insufficient memory", a, 11, 0.0f);
  ALLOC(m, m.TURNVEHSO, "allocate turnvehso error - insufficient memory", a, 11, 0.0f);
  ALLOC(m, m.C, "allocate c error - insufficient memory", a, 0.0f);
  ALLOC(m, m.V, "allocate v error - insufficient memory", a, 0.0f);
  ALLOC(m, m.CTMP, "allocate ctmp error - insufficient memory", a, 0.0f);
  ALLOC(m, m.VTMP, "allocate vtmp error - insufficient memory", a, 0.0f);
}

// The network topology that the assignment between runs reads.
void allocate_topology(Model& m) {
  const int32_t a = m.NOOFARCS;
  // Nothing in this function is made again after the first run, so a later run must not count on
  // finding these arrays at their start values.
  ALLOC(m, m.UNODEOFBACKLINK, "allocate UNodeOfBackLink error - insufficient memory", a, 0);
  ALLOC(m, m.TTIMEOFBACKLINK, "allocate TTimeOfBackLink error - insufficient memory", a, 0.0f);
  ALLOC(m, m.FORTOBACKLINK, "allocate ForToBackLink error - insufficient memory", a, 0);
  ALLOC(m, m.S, "allocate s error - insufficient memory", a, 0.0f);
  ALLOC(m, m.IDNOD, "allocate idnod error - insufficient memory", a, 0);
  ALLOC(m, m.PENALTY, "allocate penalty error - insufficient memory", a, 11, 0.0f);
  ALLOC(m, m.MOVEIN, "allocate movein error - insufficient memory", a, 12, 0);
  ALLOC(m, m.MOVE, "allocate move error - insufficient memory", a, 12, 0);
  ALLOC(m, m.UTURNFLAG, "allocate UturnFlag error - insufficient memory", a, 0);
  // Also the yardstick for later runs: the constructor checks the current link count against the
  // extent of this kept array.
  ALLOC(m, m.IUNOD, "allocate iunod error - insufficient memory", a, 0);
  ALLOC(m, m.INLINK, "allocate noofarcs error - insufficient memory", a, 12, 0);
  ALLOC(m, m.LLINK, "allocate llink error - insufficient memory", a, 12, 0);
  ALLOC(m, m.TOPOCONT, "allocate topocont error - insufficient memory", a, 0);
}

// Fresh empty heads for the three list families of every link; the
// previous run's lists are dropped with them.
void make_list_heads(Model& m) {
  // Ties a list family to the name the failure hook is asked about and to the text the run stops
  // with.
  struct Family {
    VehListFamily family;
    const char* name;
    const char* message;
  };
  static constexpr Family families[] = {
      {VehListFamily::LinkVeh, "LINKVEHLIST", "allocate LinkVehList error - insufficient memory"},
      {VehListFamily::EntQue, "ENTQUEVEHLIST",
       "allocate EntQueVehList error - insufficient memory"},
      {VehListFamily::TripChain, "TRIPCHAINLIST",
       "allocate TripChainList error - insufficient memory"},
  };
  // A negative link count is taken as zero, so the head builder never gets a negative number.
  const int32_t links = std::max<int32_t>(m.NOOFARCS, 0);
  for (const Family& f : families) {
    // The hook is asked first, and when it reports a failure the heads are not created. Both kinds
    // of failure end in the same stop, so the families after the failing one are not made.
    const bool injected = m.fail_allocation && m.fail_allocation(f.name);
    if (injected || !CREATE_VEHLIST_HEADS(m, f.family, links)) STOP_RUN(m, free_line(f.message));
  }
  // Comes after the loop because the heads of all three families must exist first. The previous
  // run's lists are gone by now, and a cursor left from them would refer to a dropped node.
  POINT_VEHLIST_CURSORS(m);
}

// Capacity, flow models, generation, statistics, topology, free storage,
// signal-plan rows, list heads and truck equivalents.
void allocate_link_second_group(Model& m, bool first_run) {
  const int32_t a = m.NOOFARCS;

  ALLOC(m, m.CAPACITY, "allocate capacity error - insufficient memory", a, 11, 0.0f);
  ALLOC(m, m.CAPTOT, "allocate captot error - insufficient memory", a, 0.0f);
  // The entry rate of links outside the freeway group is multiplied by the lane count, so such a
  // link takes nobody while this is zero.
  ALLOC(m, m.NLANES, "allocate nlanes error - insufficient memory", a, 0);
  // Storage is jam density times this value: 200 vehicles per lane-mile and 0.5 lane-miles hold
  // 100 passenger-car equivalents. At zero there is no storage and the link admits nobody.
  ALLOC(m, m.XL, "allocate xl error - insufficient memory", a, 0.0f);
  ALLOC(m, m.ORIGINAL_XL, "allocate original_xl error - insufficient memory", a, 0.0f);
  ALLOC(m, m.LGENERATIONFLAG, "allocate LGenerationFlag error - insufficient memory", a, 0);
  // Starts at the default density instead of zero. With MAXDENFLAG at 1 the loader takes the jam
  // density from here, and a zero would leave the link without storage.
  ALLOC(m, m.MAXDEN_L, "allocate maxden_l error - insufficient memory", a, kDefaultMaxDensity);
  ALLOC(m, m.CMAX, "allocate cmax error - insufficient memory", a, 0.0f);

  // One model more than read: the last is the connectors' model.
  ALLOC(m, m.MGREENS, "allocate MGreenS error - insufficient memory", ext_plus1(m.NOOFFLOWMODELS),
        MGREENS_REC{});
  ALLOC(m, m.FLOWMODELNUM, "allocate FlowModelNum error - insufficient memory", a, 0);
  // Must have the same extent as MGREENS, since both are indexed by flow model: with 6 models
  // read, each has 7 entries and the seventh belongs to the connectors.
  ALLOC(m, m.FLOWMODELTYPE, "allocate FlowModelType error - insufficient memory",
        ext_plus1(m.NOOFFLOWMODELS), 0);
  ALLOC(m, m.VFADJUST, "allocate Vfadjust error - insufficient memory", a, 0);
  ALLOC(m, m.SPEEDLIMIT, "allocate SpeedLimit error - insufficient memory", a, 0);
  ALLOC(m, m.SPEEDLIMIT_ORG, "allocate SpeedLimit_org error - insufficient memory", a, 0);
  // 1.0: no weather effect.
  ALLOC(m, m.LINKWAF, "allocate linkWAF error - insufficient memory", a, 18, 1.0f);

  // The number of entries in use in the link's row of VLG_VHCID. The loaders read entries 1 to
  // VLG, so it must not exceed the 1000 columns made below.
  ALLOC(m, m.VLG, "allocate vlg error - insufficient memory", a, 0);
  ALLOC(m, m.VLG_VHCID, "allocate vlg_vhcID error - insufficient memory", a, 1000, 0);
  ALLOC(m, m.NMOV, "allocate nmov error - insufficient memory", a, 0);
  ALLOC(m, m.PARTOTAL, "allocate partotal error - insufficient memory", a, 0.0f);
  // Has to equal the number of vehicles in the link's entry queue, so it starts at zero along with
  // the empty lists made further down. Admission takes vehicles by this count and reports an error
  // if the queue runs out first.
  ALLOC(m, m.NTRYQ, "allocate ntryq error - insufficient memory", a, 0);
  ALLOC(m, m.STATMPT, "allocate statmp error - insufficient memory", a, 0.0f);
  ALLOC(m, m.INTOO, "allocate intoo error - insufficient memory", a, INTOO_REC{});
  ALLOC(m, m.IGENZONE, "allocate iGenZone error - insufficient memory", a, 10, 0);
  ALLOC(m, m.EXPGEN, "allocate expgen error - insufficient memory", a, 0.0f);

  ALLOC(m, m.TMP30, "allocate tmp30 error - insufficient memory", a, 0.0f);
  ALLOC(m, m.TMP31, "allocate imtp31 error - insufficient memory", a, 0.0f);
  ALLOC(m, m.TMP32, "allocate tmp32 error - insufficient memory", a, 0.0f);
  ALLOC(m, m.TMP33, "allocate tmp33 error - insufficient memory", a, 0.0f);
  ALLOC(m, m.TMP34, "allocate tmp34 error - insufficient memory", a, 0.0f);
  ALLOC(m, m.TMP35, "allocate tmp35 error - insufficient memory", a, 0.0f);
  ALLOC(m, m.TMP36, "allcoate tmp36 error - insufficient memory", a, 0.0f);
  ALLOC(m, m.TMP37, "allocate tmp 37 error - insufficient memory", a, 0.0f);
  ALLOC(m, m.TMP38, "allocate tmp38 error - insufficient memory", a, 0.0f);
  ALLOC(m, m.TMP39, "allocate tmp39 error - insufficient memory", a, 0.0f);

  if (first_run) allocate_topology(m);

  ALLOC(m, m.LINFREE, "allocate linfree error - insufficient memory", a, 0);
  // Indexed by node, not by link, with one element beyond the last node: 50 nodes give 51
  // elements.
  ALLOC(m, m.KGPOINT, "allocate kgpoint error - insufficient memory", ext_plus1(m.NOOFNODES), 0);

  // Every link gets a head even with nobody on it, because the loaders read the head node of the
  // trip-chain list and of the entry queue without testing that there is one.
  make_list_heads(m);

  ALLOC(m, m.DYNPCE, "allocate DynPCE error - insufficient memory", a, 0.0f);
  ALLOC(m, m.GRDIND, "allocate PCE error - insufficient memory", a, 0);
  ALLOC(m, m.ORIGINLINKINDEX, "allocate OriginLinkIndex error - insufficient memory", a, 0);
  ALLOC(m, m.LENIND, "allocate PCE error - insufficient memory", a, 0);
}

}  // namespace

void ALLOCATE_KOLT_NETWORK_ARC(Model& m) {
  const bool first_run = m.ITERATION == 0;
  // Must come before anything is allocated. The arrays kept from the first run are not resized, so
  // a different link count would leave them out of step with those made below. In the first run
  // IUNOD does not exist yet, hence the condition.
  if (!first_run) check_kept_extent(m, "link", m.NOOFARCS, m.IUNOD);
  allocate_link_first_group(m, first_run);
  allocate_link_second_group(m, first_run);
  // Every link is worked out afresh in the run's first passes.
  start_link_marks(m, m.NOOFARCS);
}

}  // namespace mervalton
